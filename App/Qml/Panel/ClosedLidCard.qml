import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel
import Tarnel.Panel.Components

// The options group on the card surface: the closed-lid card (switch, status line and the detail
// its status asks for: an explanation, a set-up step, the refusal of the last switch, or while
// engaged whether the lid may close and the readiness checklist) and the "Keep Display On" row.
// Both switches show only the model's state, so a refused switch falls back to off by itself.
CardSurface {
    id: options

    property OptionsGroupAdapter model
    readonly property var palette: DS.paletteFor(true)
    // The checklist's cells, the lid message and the set-up buttons sit under the row's title.
    readonly property real detailIndent: 44

    darkAppearance: true
    implicitHeight: rows.implicitHeight + 2 * padding

    Column {
        id: rows
        width: parent.width
        spacing: 12

        ToggleRow {
            objectName: "closedLidRow"
            visible: options.model.showsClosedLid
            width: parent.width
            systemImage: options.model.closedLidSymbol
            title: options.model.closedLidTitle
            subtitle.text: options.model.hasClosedLidSubtitle ? options.model.closedLidSubtitle.text : ""
            subtitle.systemImage: options.model.closedLidSubtitle.systemImage
            // Untinted, the row's own secondary text colour.
            subtitle.tint: Tints.colour(options.model.closedLidSubtitle.tint) ?? options.palette.textSecondary
            isOn: options.model.isClosedLidOn
            isToggleVisible: options.model.isClosedLidToggleVisible
            darkAppearance: true
            Accessible.name: title
            onFlipRequested: isOn => options.model.setClosedLid(isOn)

            Column {
                x: options.detailIndent
                width: parent ? parent.width - options.detailIndent : 0
                spacing: options.model.detailKind === OptionsGroupAdapter.Engaged ? 12 : 8

                Row {
                    objectName: "closedLidLidMessage"
                    visible: options.model.hasLidMessage
                    spacing: 8
                    readonly property bool isReady: options.model.isLidReady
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
                        text: options.model.lidMessage
                        font: parent.isReady ? DS.typo.label : DS.typo.body
                        color: parent.isReady ? options.palette.labelPrimary : options.palette.textSecondary
                        Accessible.ignored: true
                    }
                }
                Grid {
                    objectName: "closedLidChecklist"
                    visible: options.model.checklist.length > 0
                    columns: 2
                    columnSpacing: 16
                    rowSpacing: 8
                    Repeater {
                        model: options.model.checklist
                        delegate: Row {
                            id: checklistRow
                            required property checklistCell modelData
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
                                color: Tints.colour(checklistRow.modelData.tint) || options.palette.textSecondary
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
                    visible: options.model.detailText.length > 0
                             && options.model.detailKind !== OptionsGroupAdapter.RefusalLine
                             && options.model.detailKind !== OptionsGroupAdapter.Engaged
                    width: parent.width
                    textFormat: Text.PlainText
                    text: options.model.detailText
                    font: DS.typo.caption
                    color: options.palette.textSecondary
                    wrapMode: Text.Wrap
                }
                InfoLine {
                    objectName: "closedLidRefusal"
                    darkAppearance: true
                    visible: options.model.hasRefusal
                    width: parent.width
                    systemImage: options.model.refusal.systemImage
                    text: options.model.refusal.text
                    tint: Tints.colour(options.model.refusal.tint)
                }
                ActionButton {
                    objectName: "closedLidButton"
                    visible: options.model.detailButtonTitle.length > 0
                    width: parent.width
                    darkAppearance: true
                    kind: ActionButton.Kind.Secondary
                    isCompact: true
                    text: options.model.detailButtonTitle
                    Accessible.name: text
                    onClicked: options.model.pressClosedLidButton()
                }
            }
        }

        ToggleRow {
            objectName: "displayRow"
            width: parent.width
            systemImage: options.model.displaySymbol
            title: options.model.displayTitle
            isOn: options.model.isDisplayOn
            darkAppearance: true
            Accessible.name: title
            onFlipRequested: isOn => options.model.setKeepsDisplayAwake(isOn)
        }
    }
}
