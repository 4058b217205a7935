import QtQuick
import QtQuick.Controls
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// The confirmation before connecting an agent: the exact lines that will be added and the file
// they go into. Escape cancels, Return connects.
Rectangle {
    id: sheet
    property var sheetView: ({})
    property var actions: null

    width: 480
    height: column.height + 48
    radius: 12
    color: DS.palette.panelBackground
    border.color: DS.palette.surfaceGroup
    focus: true

    Keys.onEscapePressed: sheet.actions && sheet.actions.cancelConnectSheet()
    Keys.onReturnPressed: sheet.actions && sheet.actions.confirmConnect()

    Column {
        id: column
        x: 24
        y: 24
        width: parent.width - 48
        spacing: 16

        Text {
            text: sheet.sheetView.title || ""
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
            text: sheet.sheetView.explanation || ""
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
                anchors.fill: parent
                anchors.margins: 12
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                TextArea {
                    objectName: "connectPreview"
                    readOnly: true
                    selectByMouse: true
                    textFormat: Text.PlainText
                    // Long lines wrap: the box scrolls only vertically, and every character of
                    // what will be added stays in view.
                    wrapMode: TextEdit.WrapAnywhere
                    text: sheet.sheetView.preview || ""
                    font.family: "monospace"
                    font.pixelSize: 11
                    color: DS.palette.labelPrimary
                    background: null
                    padding: 0
                }
            }
        }
        InfoLine {
            objectName: "codexApprovalLine"
            visible: (sheet.sheetView.approvalLine || "").length > 0
            width: parent.width
            systemImage: "info.circle"
            text: sheet.sheetView.approvalLine || ""
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            ActionButton {
                objectName: "cancelConnectButton"
                isCompact: true
                width: implicitWidth
                text: "Cancel"
                onClicked: sheet.actions && sheet.actions.cancelConnectSheet()
            }
            ActionButton {
                objectName: "confirmConnectButton"
                isCompact: true
                width: implicitWidth
                kind: ActionButton.Kind.Primary
                text: "Connect"
                onClicked: sheet.actions && sheet.actions.confirmConnect()
            }
        }
    }
}
