import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// The options group on the card surface: the closed-lid card (switch, status line and the detail
// its status asks for: an explanation, a set-up step, the refusal of the last switch, or while
// engaged whether the lid may close and the readiness checklist) and the "Keep Display On" row.
// Both switches show only the model's state, so a refused switch falls back to off by itself.
CardSurface {
    id: options

    property var model
    readonly property var view: model ? model.view : ({})
    readonly property var card: view.closedLid || ({})
    readonly property var detail: card.detail || ({})
    readonly property var palette: DS.paletteFor(true)
    // The checklist's cells, the lid message and the set-up buttons sit under the row's title.
    readonly property real detailIndent: 44

    darkAppearance: true
    implicitHeight: rows.implicitHeight + 2 * padding

    function colour(tint) {
        return tint ? palette[tint] : undefined
    }

    Column {
        id: rows
        width: parent.width
        spacing: 12

        ToggleRow {
            objectName: "closedLidRow"
            visible: !!options.card.isPresent
            width: parent.width
            systemImage: options.card.systemImage || ""
            title: options.card.title || ""
            subtitle: options.card.subtitle ? {
                "text": options.card.subtitle.text || "",
                "systemImage": options.card.subtitle.systemImage || "",
                "tint": options.colour(options.card.subtitle.tint),
                "isEmphasized": false,
                "showsProgress": false
            } : null
            isOn: !!options.card.isOn
            isToggleVisible: !!options.card.isToggleVisible
            darkAppearance: true
            Accessible.name: title
            onFlipRequested: isOn => options.model.setClosedLid(isOn)

            Column {
                x: options.detailIndent
                width: parent ? parent.width - options.detailIndent : 0
                spacing: options.detail.kind === "engaged" ? 12 : 8

                Row {
                    objectName: "closedLidLidMessage"
                    visible: !!options.detail.lidMessage
                    spacing: 8
                    readonly property bool isReady: !!options.detail.lidMessage
                                                    && options.detail.lidMessage.isReady
                    Accessible.role: Accessible.StaticText
                    Accessible.name: lidText.text

                    SymbolIcon {
                        visible: parent.isReady
                        anchors.verticalCenter: parent.verticalCenter
                        width: 15
                        height: 15
                        name: "checkmark.circle.fill"
                        pointSize: 15
                        weight: 2
                        color: options.palette.statusActive
                        Accessible.ignored: true
                    }
                    // The small size, beside body text.
                    MiniSpinner {
                        visible: !parent.isReady
                        width: 15
                        height: 15
                        anchors.verticalCenter: parent.verticalCenter
                        color: options.palette.textSecondary
                        Accessible.ignored: true
                    }
                    Text {
                        id: lidText
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: options.detail.lidMessage ? options.detail.lidMessage.text : ""
                        font: parent.isReady ? DS.typo.label : DS.typo.body
                        color: parent.isReady ? options.palette.labelPrimary : options.palette.textSecondary
                        Accessible.ignored: true
                    }
                }
                Grid {
                    objectName: "closedLidChecklist"
                    visible: (options.detail.checklist || []).length > 0
                    columns: 2
                    columnSpacing: 16
                    rowSpacing: 8
                    Repeater {
                        model: options.detail.checklist || []
                        delegate: Row {
                            id: checklistRow
                            required property var modelData
                            spacing: 4
                            Accessible.role: Accessible.StaticText
                            Accessible.name: modelData.accessibilityLabel

                            SymbolIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 11
                                height: 11
                                name: checklistRow.modelData.systemImage
                                pointSize: 11
                                weight: 2
                                color: options.colour(checklistRow.modelData.tint) || options.palette.textSecondary
                                Accessible.ignored: true
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                textFormat: Text.PlainText
                                text: checklistRow.modelData.title
                                font: DS.typo.caption
                                color: options.palette.textSecondary
                                Accessible.ignored: true
                            }
                        }
                    }
                }
                Text {
                    objectName: "closedLidDetail"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    visible: !!options.detail.text && options.detail.kind !== "refusalLine"
                             && options.detail.kind !== "engaged"
                    width: parent.width
                    textFormat: Text.PlainText
                    text: options.detail.text || ""
                    font: DS.typo.caption
                    color: options.palette.textSecondary
                    wrapMode: Text.Wrap
                }
                InfoLine {
                    objectName: "closedLidRefusal"
                    darkAppearance: true
                    visible: !!options.detail.refusal
                    width: parent.width
                    systemImage: options.detail.refusal ? options.detail.refusal.systemImage : ""
                    text: options.detail.refusal ? options.detail.refusal.text : ""
                    tint: options.detail.refusal ? options.colour(options.detail.refusal.tint) : undefined
                }
                ActionButton {
                    objectName: "closedLidButton"
                    visible: !!options.detail.buttonTitle
                    width: parent.width
                    darkAppearance: true
                    kind: ActionButton.Kind.Secondary
                    isCompact: true
                    text: options.detail.buttonTitle || ""
                    Accessible.name: text
                    onClicked: options.model.pressClosedLidButton()
                }
            }
        }

        ToggleRow {
            objectName: "displayRow"
            width: parent.width
            systemImage: options.view.display ? options.view.display.systemImage || "" : ""
            title: options.view.display ? options.view.display.title || "" : ""
            isOn: options.view.display ? options.view.display.isOn : false
            darkAppearance: true
            Accessible.name: title
            onFlipRequested: isOn => options.model.setKeepsDisplayAwake(isOn)
        }
    }
}
