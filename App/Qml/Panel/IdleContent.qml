import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel
import Tarnel.Panel.Components

// The idle card: the forced-action and end banners, the mode picker and the chosen mode's block.
// The timer and until blocks are the session hero's stepper; the agent block is the agent model.view.
// The banners and the agent block are made only once they first show: most openings show neither.
Column {
    id: idle

    property IdleContentAdapter model
    property AgentIdleAdapter agentModel

    spacing: 16

    MadeWhenShown {
        width: parent.width
        shown: idle.model.view.hasForcedActionBanner

        CardSurface {
            objectName: "forcedActionBanner"
            darkAppearance: true
            implicitHeight: forcedColumn.implicitHeight + 2 * padding

            Column {
                id: forcedColumn
                width: parent.width
                spacing: 12

                NoticeCardContent {
                    width: parent.width
                    notice: idle.model.view.forcedActionNotice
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
                        kind: ActionButtonKinds.Primary
                        isCompact: true
                        text: idle.model.view.forcedActionCancelTitle
                        Accessible.name: text
                        onClicked: idle.model.cancelForcedAction()
                    }
                }
            }
        }
    }

    MadeWhenShown {
        width: parent.width
        shown: idle.model.view.hasEndBanner

        NoticeCard {
            objectName: "endBanner"
            notice: idle.model.view.endNotice
            dismissLabel: idle.model.view.endDismissLabel
            dismissButtonName: "dismissEndBannerButton"
            onDismissed: idle.model.dismissEndBanner()
        }
    }

    ModePicker {
        objectName: "modePicker"
        width: parent.width
        label: idle.model.view.modePickerLabel
        selection: idle.model.view.selectedMode
        options: idle.model.view.modeTitles
        onSelectionWritten: value => idle.model.selectMode(value)
    }

    Column {
        objectName: "unlimitedBlock"
        visible: idle.model.view.modeBlock === IdleModeBlock.Unlimited
        width: parent.width
        topPadding: 8
        bottomPadding: 8
        spacing: 8

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 34
            name: idle.model.view.unlimitedSymbol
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
            text: idle.model.view.unlimitedText
            font: DS.typo.caption
            color: DS.immersive.ivoryMuted
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    MadeWhenShown {
        id: agentBlock
        width: parent.width
        shown: idle.model.view.modeBlock === IdleModeBlock.Agent

        AgentIdleView {
            model: idle.agentModel
        }
    }

    // The block tells its view model whether it is on the screen; until the block is made, nothing
    // shows that model, which would otherwise follow every agent's reports.
    Binding {
        target: idle.agentModel
        property: "isShown"
        value: false
        when: agentBlock.status !== Loader.Ready
        restoreMode: Binding.RestoreNone
    }
}
