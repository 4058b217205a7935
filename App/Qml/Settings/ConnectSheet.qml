import QtQuick
import QtQuick.Controls
import Tarnel.DesignSystem
import Tarnel.Panel.Components
import Tarnel.Settings

// The confirmation before connecting an agent: the exact lines that will be added and the file
// they go into. Escape cancels, Return connects.
Rectangle {
    id: sheet
    property connectSheet sheetView
    property AgentPageAdapter actions

    width: 480
    height: column.height + 48
    radius: 12
    color: DS.palette.panelBackground
    border.color: DS.palette.surfaceGroup

    // `text` with a line break added wherever a line is wider than `width`: after the last space
    // or "/" that keeps it within the width, never after its indentation alone; a word wider
    // than the box on its own is broken where the box ends. Answers the text and the positions
    // of the added breaks.
    function wrapped(text, width) {
        const measure = part => previewMetrics.advanceWidth(part)
        const lines = text.split("\n")
        let shown = ""
        const addedBreaks = []
        for (let index = 0; index < lines.length; ++index) {
            if (index > 0)
                shown += "\n"
            let rest = lines[index]
            let earliestBreak = rest.search(/[^ ]/) + 1
            while (rest.length > 0 && earliestBreak > 0 && measure(rest) > width) {
                let fits = 1
                while (fits < rest.length && measure(rest.slice(0, fits + 1)) <= width)
                    ++fits
                let cut = fits
                for (let at = fits; at >= earliestBreak; --at) {
                    if (rest[at - 1] === " " || rest[at - 1] === "/") {
                        cut = at
                        break
                    }
                }
                shown += rest.slice(0, cut)
                addedBreaks.push(shown.length)
                shown += "\n"
                rest = rest.slice(cut)
                earliestBreak = 1
            }
            shown += rest
        }
        return { text: shown, addedBreaks: addedBreaks }
    }

    // The lines come first, to be read; a second Space cannot connect before they are.
    function takeKeyboard() {
        preview.forceActiveFocus()
    }

    Keys.onEscapePressed: sheet.actions && sheet.actions.cancelConnectSheet()
    Keys.onReturnPressed: sheet.actions && sheet.actions.confirmConnect()

    Column {
        id: column
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 16

        Text {
            text: sheet.sheetView.title
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: Text.PlainText
            font: DS.typo.title
            color: DS.palette.labelPrimary
        }
        Text {
            objectName: "connectExplanation"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            wrapMode: Text.WordWrap
            text: sheet.sheetView.explanation
            textFormat: Text.PlainText
            font: DS.typo.body
            color: DS.palette.textSecondary
        }
        Rectangle {
            width: parent.width
            height: 220
            radius: 12
            color: DS.palette.surfaceGroup
            ScrollView {
                id: previewScroll
                anchors.fill: parent
                anchors.margins: 12
                contentWidth: availableWidth
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                TextArea {
                    id: preview
                    objectName: "connectPreview"
                    // The lines as they fit the box, broken only after spaces and path
                    // separators: a word such as the relay tool's name stays whole, and the box
                    // scrolls only vertically.
                    // The text's own layout places the glyphs a little wider than the font's
                    // metrics measure them: a character's width is kept spare.
                    readonly property real wrapWidth: previewScroll.availableWidth
                                                      - previewMetrics.averageCharacterWidth
                    readOnly: true
                    selectByMouse: true
                    textFormat: Text.PlainText
                    wrapMode: TextEdit.NoWrap
                    text: sheet.wrapped(sheet.sheetView.preview, wrapWidth).text
                    font.family: "monospace"
                    font.pixelSize: 11
                    color: DS.palette.labelPrimary
                    background: null
                    padding: 0
                    // The keyboard stays within the sheet while it stands over the page.
                    KeyNavigation.backtab: confirmButton

                    // What is copied is the original text, without the breaks added for the box.
                    Keys.onPressed: event => {
                        if (event.matches(StandardKey.Copy)) {
                            if (sheet.actions) {
                                // The breaks as the text shown has them, worked out again only
                                // for a copy.
                                const shown = sheet.wrapped(sheet.sheetView.preview, wrapWidth)
                                sheet.actions.copyPreview(shown.text, shown.addedBreaks,
                                                          selectionStart, selectionEnd)
                            }
                            event.accepted = true
                        }
                    }
                }
                FontMetrics {
                    id: previewMetrics
                    font: preview.font
                }
            }
            FocusRing {
                control: preview
                radius: 12
            }
        }
        InfoLine {
            objectName: "codexApprovalLine"
            visible: sheet.sheetView.approvalLine.length > 0
            width: parent.width
            systemImage: "info.circle"
            text: sheet.sheetView.approvalLine
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            ActionButton {
                objectName: "cancelConnectButton"
                isCompact: true
                width: implicitWidth
                text: SettingsTexts.cancel
                onClicked: sheet.actions && sheet.actions.cancelConnectSheet()
            }
            ActionButton {
                id: confirmButton
                objectName: "confirmConnectButton"
                KeyNavigation.tab: preview
                isCompact: true
                width: implicitWidth
                kind: ActionButtonKinds.Primary
                text: SettingsTexts.connect
                onClicked: sheet.actions && sheet.actions.confirmConnect()
            }
        }
    }
}
