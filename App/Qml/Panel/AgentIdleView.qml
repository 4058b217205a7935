import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel
import Tarnel.Panel.Components

// The agent mode's idle block: while some agent is connected, a card with each agent's hook
// state and the choice of what happens when the agents finish; otherwise the empty state, since
// neither the rows nor the choice mean anything before an agent can report.
Item {
    id: agentIdle

    property AgentIdleAdapter model
    readonly property bool showsConnections: model.view.showsConnections
    readonly property PaletteTokens palette: DS.paletteFor(true)
    readonly property real symbolFrame: 20
    readonly property real symbolSize: 15

    implicitHeight: showsConnections ? connected.implicitHeight : emptyState.implicitHeight

    // The view model follows the agents only while this view is on the screen.
    Binding {
        target: agentIdle.model
        property: "isShown"
        value: agentIdle.visible && agentIdle.Window.window !== null && agentIdle.Window.window.visible
        restoreMode: Binding.RestoreNone
    }

    Column {
        id: connected
        visible: agentIdle.showsConnections
        width: parent.width
        spacing: 8

        CardSurface {
            objectName: "agentConnectionList"
            darkAppearance: true
            width: parent.width
            implicitHeight: rows.implicitHeight + 2 * padding

            Column {
                id: rows
                width: parent.width
                spacing: 12

                Repeater {
                    model: agentIdle.showsConnections ? agentIdle.model.view.rows : []
                    delegate: Item {
                        id: row
                        required property agentConnectionRow modelData
                        objectName: "agentConnectionRow"
                        width: rows.width
                        implicitHeight: Math.max(agentIdle.symbolSize, texts.implicitHeight)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.name + ", " + modelData.status

                        SymbolIcon {
                            width: agentIdle.symbolFrame
                            height: agentIdle.symbolFrame
                            anchors.verticalCenter: parent.verticalCenter
                            name: row.modelData.systemImage
                            pointSize: agentIdle.symbolSize
                            weight: 0
                            color: agentIdle.palette.textSecondary
                            Accessible.ignored: true
                        }
                        Column {
                            id: texts
                            x: agentIdle.symbolFrame + 12
                            width: parent.width - x
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Accessible.ignored: true

                            Text {
                                objectName: "agentConnectionName"
                                width: parent.width
                                textFormat: Text.PlainText
                                text: row.modelData.name
                                font: DS.typo.label
                                color: agentIdle.palette.labelPrimary
                                elide: Text.ElideRight
                            }
                            Text {
                                objectName: "agentConnectionStatus"
                                width: parent.width
                                textFormat: Text.PlainText
                                text: row.modelData.status
                                font: DS.typo.caption
                                color: agentIdle.palette.textSecondary
                                maximumLineCount: 1
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
        }

        Column {
            objectName: "endActionPicker"
            width: parent.width
            spacing: 8

            Text {
                objectName: "endActionCaption"
                width: parent.width
                textFormat: Text.PlainText
                text: agentIdle.model.view.pickerCaption
                font: DS.typo.caption
                color: agentIdle.palette.textSecondary
                Accessible.ignored: true
            }
            SegmentedPicker {
                objectName: "endActionSegments"
                darkAppearance: true
                style: SegmentedStyles.Card
                width: parent.width
                label: agentIdle.model.view.pickerCaption
                selection: Choices.indexOf(agentIdle.model.view.endActions,
                                           agentIdle.model.view.selectedEndAction)
                options: Choices.titles(agentIdle.model.view.endActions)
                onSelectionWritten: value => agentIdle.model.selectEndAction(
                                        agentIdle.model.view.endActions[value].action)
            }
            InfoLine {
                objectName: "endActionWarning"
                darkAppearance: true
                visible: agentIdle.model.view.hasWarning
                width: parent.width
                systemImage: agentIdle.model.view.warning.systemImage
                text: agentIdle.model.view.warning.text
                tint: Tints.colour(agentIdle.model.view.warning.tint) ?? "transparent"
            }
        }
    }

    CardSurface {
        id: emptyState
        objectName: "agentEmptyState"
        visible: !agentIdle.showsConnections
        darkAppearance: true
        width: parent.width
        implicitHeight: emptyContent.implicitHeight + 2 * padding
        Accessible.role: Accessible.StaticText
        Accessible.name: agentIdle.model.view.emptyTitle + ", " + agentIdle.model.view.emptyDetail

        Item {
            id: emptyContent
            width: parent.width
            implicitHeight: Math.max(agentIdle.symbolSize, emptyTexts.implicitHeight)

            SymbolIcon {
                objectName: "agentEmptyStateSymbol"
                width: agentIdle.symbolFrame
                height: agentIdle.symbolFrame
                anchors.verticalCenter: parent.verticalCenter
                name: agentIdle.model.view.emptySymbol
                pointSize: agentIdle.symbolSize
                weight: 0
                color: agentIdle.palette.textSecondary
                Accessible.ignored: true
            }
            Column {
                id: emptyTexts
                x: agentIdle.symbolFrame + 12
                width: parent.width - x
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Accessible.ignored: true

                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: agentIdle.model.view.emptyTitle
                    font: DS.typo.label
                    color: agentIdle.palette.labelPrimary
                    wrapMode: Text.Wrap
                }
                Text {
                    width: parent.width
                    textFormat: Text.PlainText
                    text: agentIdle.model.view.emptyDetail
                    font: DS.typo.caption
                    color: agentIdle.palette.textSecondary
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
