import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel
import Tarnel.Panel.Components

// The idle card: the forced-action and end banners, the mode picker and the chosen mode's block.
// The timer and until blocks are the session hero's stepper; the agent block is the agent view.
Column {
    id: idle

    property IdleContentAdapter model
    property AgentIdleAdapter agentModel

    spacing: 16

    CardSurface {
        objectName: "forcedActionBanner"
        visible: idle.model.hasForcedActionBanner
        darkAppearance: true
        width: parent.width
        implicitHeight: forcedColumn.implicitHeight + 2 * padding

        Column {
            id: forcedColumn
            width: parent.width
            spacing: 12

            NoticeCardContent {
                width: parent.width
                notice: idle.model.forcedActionNotice
            }
            Item {
                width: parent.width
                height: cancelButton.implicitHeight

                ActionButton {
                    id: cancelButton
                    objectName: "cancelForcedActionButton"
                    x: 32
                    width: parent.width - x
                    darkAppearance: true
                    kind: ActionButton.Kind.Primary
                    isCompact: true
                    text: idle.model.forcedActionCancelTitle
                    Accessible.name: text
                    onClicked: idle.model.cancelForcedAction()
                }
            }
        }
    }

    NoticeCard {
        objectName: "endBanner"
        visible: idle.model.hasEndBanner
        width: parent.width
        notice: idle.model.endNotice
        dismissLabel: idle.model.endDismissLabel
        dismissButtonName: "dismissEndBannerButton"
        onDismissed: idle.model.dismissEndBanner()
    }

    ModePicker {
        objectName: "modePicker"
        width: parent.width
        label: idle.model.modePickerLabel
        selection: idle.model.selectedMode
        options: idle.model.modeTitles
        onSelectionWritten: value => idle.model.selectMode(value)
    }

    Column {
        objectName: "unlimitedBlock"
        visible: idle.model.modeBlock === IdleContentAdapter.Unlimited
        width: parent.width
        topPadding: 8
        bottomPadding: 8
        spacing: 8

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 34
            name: idle.model.unlimitedSymbol
            pointSize: 34
            weight: 2
            color: DS.immersive.ivory
            Accessible.ignored: true
        }
        Text {
            objectName: "unlimitedLine"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            textFormat: Text.PlainText
            text: idle.model.unlimitedText
            font: DS.typo.caption
            color: DS.immersive.ivoryMuted
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    AgentIdleView {
        visible: idle.model.modeBlock === IdleContentAdapter.Agent
        width: parent.width
        model: idle.agentModel
    }
}
