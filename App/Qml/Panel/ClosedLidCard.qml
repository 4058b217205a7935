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
    readonly property PaletteTokens palette: DS.paletteFor(true)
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
            visible: options.model.view.showsClosedLid
            width: parent.width
            systemImage: options.model.view.closedLidSymbol
            title: options.model.view.closedLidTitle
            subtitle.text: options.model.view.hasClosedLidSubtitle ? options.model.view.closedLidSubtitle.text : ""
            subtitle.systemImage: options.model.view.closedLidSubtitle.systemImage
            // Untinted, the row's own secondary text colour.
            subtitle.tint: Tints.colour(options.model.view.closedLidSubtitle.tint) ?? options.palette.textSecondary
            isOn: options.model.view.isClosedLidOn
            isToggleVisible: options.model.view.isClosedLidToggleVisible
            darkAppearance: true
            Accessible.name: title
            onFlipRequested: isOn => options.model.setClosedLid(isOn)

            // Each part of the detail is made the first time the status shows it: a status shows
            // one or two of them, most often none.
            Column {
                x: options.detailIndent
                width: parent ? parent.width - options.detailIndent : 0
                spacing: options.model.view.detailKind === ClosedLidDetailKind.Engaged ? 12 : 8

                MadeWhenShown {
                    shown: options.model.view.hasLidMessage

                    Row {
                        objectName: "closedLidLidMessage"
                        spacing: 8
                        readonly property bool isReady: options.model.view.isLidReady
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
                            text: options.model.view.lidMessage
                            font: parent.isReady ? DS.typo.label : DS.typo.body
                            color: parent.isReady ? options.palette.labelPrimary : options.palette.textSecondary
                            Accessible.ignored: true
                        }
                    }
                }
                MadeWhenShown {
                    shown: options.model.view.checklist.length > 0

                    Grid {
                        objectName: "closedLidChecklist"
                        columns: 2
                        columnSpacing: 16
                        rowSpacing: 8
                        Repeater {
                            model: options.model.view.checklist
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
                }
                Text {
                    objectName: "closedLidDetail"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    visible: options.model.view.detailText.length > 0
                             && options.model.view.detailKind !== ClosedLidDetailKind.RefusalLine
                             && options.model.view.detailKind !== ClosedLidDetailKind.Engaged
                    width: parent.width
                    textFormat: Text.PlainText
                    text: options.model.view.detailText
                    font: DS.typo.caption
                    color: options.palette.textSecondary
                    wrapMode: Text.Wrap
                }
                MadeWhenShown {
                    width: parent.width
                    shown: options.model.view.hasRefusal

                    InfoLine {
                        objectName: "closedLidRefusal"
                        darkAppearance: true
                        systemImage: options.model.view.refusal.systemImage
                        text: options.model.view.refusal.text
                        tint: Tints.colour(options.model.view.refusal.tint) ?? "transparent"
                    }
                }
                MadeWhenShown {
                    width: parent.width
                    shown: options.model.view.detailButtonTitle.length > 0

                    ActionButton {
                        objectName: "closedLidButton"
                        darkAppearance: true
                        kind: ActionButtonKinds.Secondary
                        isCompact: true
                        text: options.model.view.detailButtonTitle
                        Accessible.name: text
                        onClicked: options.model.pressClosedLidButton()
                    }
                }
            }
        }

        ToggleRow {
            objectName: "displayRow"
            width: parent.width
            systemImage: options.model.view.displaySymbol
            title: options.model.view.displayTitle
            isOn: options.model.view.isDisplayOn
            darkAppearance: true
            Accessible.name: title
            onFlipRequested: isOn => options.model.setKeepsDisplayAwake(isOn)
        }
    }
}
