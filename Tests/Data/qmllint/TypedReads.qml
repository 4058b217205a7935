import QtQuick
import Tarnel.DesignSystem
import Tarnel.Onboarding
import Tarnel.Panel
import Tarnel.Settings

// Reads of design tokens kept in typed properties and of view models' values, each checked by
// the linter against the types: the test of the linter's reads misspells them one at a time.
Item {
    id: root

    property PanelViewAdapter panelModel
    property AgentIdleAdapter agentIdle
    property OptionsGroupAdapter options
    property SettingsPages pages
    property firstRunStep step
    readonly property PaletteTokens palette: DS.paletteFor(true)
    readonly property MotionToken motion: DS.motion.resolved(DS.motion.morph, DS.reduceMotion)
    readonly property elevation raised: DS.level3

    readonly property color secondary: root.palette.textSecondary
    readonly property int duration: root.motion.duration
    readonly property color ivory: DS.immersive.ivory
    readonly property font caption: DS.typo.caption
    readonly property string primaryTitle: root.panelModel.view.primaryTitle
    readonly property int shadowCount: root.raised.shadows.length
    readonly property int buttonKind: ActionButtonKinds.Tertiary
    readonly property int callToActionKind: PanelCTAKinds.Stop
    readonly property int pickerStyle: SegmentedStyles.Card
    readonly property int agent: AgentKinds.Codex
    readonly property int endAction: EndActions.ShutDown
    readonly property int tab: SettingsTabs.ClosedLid
    readonly property bool sheetShown: root.pages.agent.view.hasSheet
    readonly property string failure: root.pages.agent.view.failureMessage
    readonly property bool chosenEndAction: root.agentIdle.view.selectedEndAction === EndActions.SleepNow

    // Each typed list's element as a delegate reads it.
    Repeater {
        model: root.pages.tabs
        Item {
            required property settingsTab modelData
            readonly property string tabTitle: modelData.title
        }
    }
    Repeater {
        model: root.pages.agent.view.rows
        Item {
            required property settingsAgentRow modelData
            readonly property string agentItemName: modelData.itemName
        }
    }
    Repeater {
        model: root.pages.closedLid.view.checklist
        Item {
            required property checklistCell modelData
            readonly property string pageCellTitle: modelData.title
        }
    }
    Repeater {
        model: root.options.view.checklist
        Item {
            required property checklistCell modelData
            readonly property string cardCellLabel: modelData.accessibilityLabel
        }
    }
    Repeater {
        model: root.agentIdle.view.rows
        Item {
            required property agentConnectionRow modelData
            readonly property string connectionStatus: modelData.status
        }
    }
    Repeater {
        model: root.agentIdle.view.endActions
        Item {
            required property endActionChoice modelData
            readonly property string choiceTitle: modelData.title
        }
    }
    Repeater {
        model: root.step.buttons
        Item {
            required property firstRunButton modelData
            readonly property string buttonTitle: modelData.title
        }
    }
}
