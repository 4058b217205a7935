import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel
import Tarnel.Panel.Components

// The running agent session's block: a card with one row per agent session, then the phase of
// the end condition: a line while waiting or kept awake, or the finishing card with its countdown
// and its two ways out.
Column {
    id: agentActive

    property AgentActiveAdapter model
    readonly property PaletteTokens palette: DS.paletteFor(true)
    readonly property real symbolFrame: 20
    readonly property real symbolSize: 15
    // The finishing card's buttons line up with its text rather than its symbol.
    readonly property real actionsIndent: 32

    spacing: 8

    // The view model follows the sessions only while this view is on the screen.
    Binding {
        target: agentActive.model
        property: "isShown"
        value: agentActive.visible && agentActive.Window.window !== null
               && agentActive.Window.window.visible
        restoreMode: Binding.RestoreNone
    }

    CardSurface {
        id: sessionList
        objectName: "agentSessionList"
        visible: agentActive.model.view.hasSessions
        darkAppearance: true
        width: parent.width
        implicitHeight: sessionRows.height + 2 * padding

        // Rows are made as they come into sight: a day of agent work can leave hundreds of
        // sessions in the list. Past three rows, the list scrolls inside the card, which keeps
        // the panel within a small laptop's screen also with the finishing card below.
        ListView {
            id: sessionRows
            objectName: "agentSessionRows"

            // A row with its folder's line, and the rows shown before the list scrolls, the last
            // one cut in half so that the cut says there is more.
            readonly property real rowHeight: Math.max(agentActive.symbolFrame,
                                                       labelMetrics.height + 2 + captionMetrics.height)
            readonly property real maximumHeight: 3.5 * rowHeight + 3 * spacing

            width: parent.width
            height: Math.min(contentHeight, maximumHeight)
            spacing: 12
            interactive: contentHeight > maximumHeight
            clip: interactive
            boundsBehavior: Flickable.StopAtBounds
            model: agentActive.model.sessions

            delegate: Item {
                id: sessionRow
                required property agentSessionRow row
                objectName: "agentSessionRow"
                width: sessionRows.width
                implicitHeight: Math.max(agentActive.symbolFrame, rowTexts.implicitHeight)
                Accessible.role: Accessible.StaticText
                Accessible.name: sessionRow.row.name
                                 + (sessionRow.row.folderName.length > 0 ? ", " + sessionRow.row.folderName : "")
                                 + ", " + sessionRow.row.status

                Item {
                    objectName: "agentSessionStatusIcon"
                    width: agentActive.symbolFrame
                    height: agentActive.symbolFrame
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.ignored: true

                    SymbolIcon {
                        objectName: "agentSessionStatusSymbol"
                        visible: sessionRow.row.statusSymbol.length > 0
                        anchors.fill: parent
                        name: sessionRow.row.statusSymbol
                        pointSize: agentActive.symbolSize
                        weight: 0
                        color: Tints.colour(sessionRow.row.statusTint) || agentActive.palette.textSecondary
                    }
                    MiniSpinner {
                        objectName: "agentSessionSpinner"
                        // A small indicator, larger than the subtitles' mini one.
                        width: 16
                        height: 16
                        anchors.centerIn: parent
                        visible: sessionRow.row.statusSymbol.length === 0
                        color: agentActive.palette.textSecondary
                    }
                }
                Column {
                    id: rowTexts
                    x: agentActive.symbolFrame + 12
                    width: Math.max(0, parent.width - x - 8 - status.implicitWidth)
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    Accessible.ignored: true

                    Text {
                        width: parent.width
                        textFormat: Text.PlainText
                        text: sessionRow.row.name
                        font: DS.typo.label
                        color: agentActive.palette.labelPrimary
                        elide: Text.ElideRight
                    }
                    Text {
                        objectName: "agentFolderName"
                        visible: sessionRow.row.folderName.length > 0
                        width: parent.width
                        textFormat: Text.PlainText
                        text: sessionRow.row.folderName
                        font: DS.typo.caption
                        color: agentActive.palette.textSecondary
                        maximumLineCount: 1
                        elide: Text.ElideMiddle
                    }
                }
                Text {
                    id: status
                    objectName: "agentSessionStatus"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: sessionRow.row.status
                    font.family: DS.typo.caption.family
                    font.pixelSize: DS.typo.caption.pixelSize
                    font.weight: Font.Medium
                    color: sessionRow.row.isStatusEmphasized
                           ? agentActive.palette.labelPrimary : agentActive.palette.textSecondary
                    Accessible.ignored: true
                }
            }
        }

        // Where the visible rows lie in the whole list, in the card's right padding.
        Rectangle {
            objectName: "agentSessionScrollIndicator"
            visible: sessionRows.interactive
            x: sessionRows.width + sessionList.padding / 2 - width / 2
            y: sessionRows.visibleArea.yPosition * sessionRows.height
            width: 3
            height: sessionRows.visibleArea.heightRatio * sessionRows.height
            radius: width / 2
            color: agentActive.palette.textSecondary
            opacity: 0.6
        }

        FontMetrics {
            id: labelMetrics
            font: DS.typo.label
        }
        FontMetrics {
            id: captionMetrics
            font: DS.typo.caption
        }
    }

    InfoLine {
        objectName: "agentPhaseLine"
        darkAppearance: true
        visible: agentActive.model.view.hasPhaseLine
        width: parent.width
        systemImage: agentActive.model.view.phaseLine.systemImage
        text: agentActive.model.view.phaseLine.text
        tint: Tints.colour(agentActive.model.view.phaseLine.tint) ?? "transparent"
    }

    CardSurface {
        id: finishing
        objectName: "finishingCard"
        visible: agentActive.model.view.hasFinishingCard
        darkAppearance: true
        width: parent.width
        implicitHeight: finishingContent.implicitHeight + 2 * padding

        Column {
            id: finishingContent
            width: parent.width
            spacing: 12

            NoticeCardContent {
                objectName: "finishingNotice"
                width: parent.width
                notice: agentActive.model.view.finishingNotice
            }

            // Side by side, sharing the width, while both fit on one line; stacked otherwise.
            Item {
                width: parent.width
                implicitHeight: actions.implicitHeight

                Item {
                    id: actions
                    objectName: "finishingActions"
                    readonly property real gap: 8
                    readonly property bool isRow: !skip.visible
                        || stay.implicitWidth + gap + skip.implicitWidth <= width
                    readonly property real buttonWidth: isRow && skip.visible ? (width - gap) / 2 : width

                    x: agentActive.actionsIndent
                    width: parent.width - x
                    implicitHeight: isRow || !skip.visible ? stay.implicitHeight
                                                          : stay.implicitHeight + gap + skip.implicitHeight

                    ActionButton {
                        id: stay
                        objectName: "stayAwakeButton"
                        darkAppearance: true
                        kind: ActionButtonKinds.Secondary
                        isCompact: true
                        width: actions.buttonWidth
                        text: agentActive.model.view.stayAwakeTitle
                        onClicked: agentActive.model.stayAwake()
                    }
                    ActionButton {
                        id: skip
                        objectName: "skipForcedActionButton"
                        darkAppearance: true
                        visible: agentActive.model.view.skipTitle.length > 0
                        kind: ActionButtonKinds.Secondary
                        isCompact: true
                        x: actions.isRow ? stay.width + actions.gap : 0
                        y: actions.isRow ? 0 : stay.height + actions.gap
                        width: actions.buttonWidth
                        text: agentActive.model.view.skipTitle
                        Accessible.description: agentActive.model.view.skipHelp
                        onClicked: agentActive.model.skipForcedAction()

                        HelpTip {
                            objectName: "skipForcedActionHelp"
                            visible: skip.hovered && text.length > 0
                            text: agentActive.model.view.skipHelp
                        }
                    }
                }
            }
        }
    }
}
