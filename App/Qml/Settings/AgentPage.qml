import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components
import Tarnel.Settings

// Agent: each agent's connection with its button, what happens when the agents are done, and the
// agent timing.
Column {
    id: page
    property agentPage view
    property AgentPageAdapter actions

    spacing: 24

    SettingsSection {
        title: SettingsTexts.agentsSection
        footer: page.view.agentsFooter
        Repeater {
            model: page.view.rows
            SettingsRow {
                id: agentRow
                required property settingsAgentRow modelData
                objectName: "agentRow_" + modelData.itemName
                title: modelData.name
                Row {
                    spacing: 12
                    Text {
                        objectName: "agentStatus_" + agentRow.modelData.itemName
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        anchors.verticalCenter: parent.verticalCenter
                        text: agentRow.modelData.status
                        textFormat: Text.PlainText
                        font: DS.typo.body
                        color: DS.palette.textSecondary
                    }
                    ActionButton {
                        objectName: "agentButton_" + agentRow.modelData.itemName
                        visible: agentRow.modelData.button !== AgentButton.None
                        isCompact: true
                        width: implicitWidth
                        kind: agentRow.modelData.button === AgentButton.Connect ? ActionButtonKinds.Primary : ActionButtonKinds.Secondary
                        text: agentRow.modelData.buttonTitle
                        onClicked: {
                            if (!page.actions)
                                return
                            if (agentRow.modelData.button === AgentButton.Connect)
                                page.actions.openConnectSheet(agentRow.modelData.agent)
                            else
                                page.actions.disconnect(agentRow.modelData.agent)
                        }
                    }
                }
            }
        }
    }
    SettingsSection {
        objectName: "endActionSection"
        title: SettingsTexts.whenAgentsAreDone
        footer: page.view.endActionFooter
        SettingsBlock {
            SegmentedPicker {
                objectName: "endActionPicker"
                width: parent.width
                label: SettingsTexts.whenAgentsAreDone
                selection: page.actions ? Choices.indexOf(page.view.endActions,
                                                          page.actions.view.selectedEndAction)
                                        : -1
                options: Choices.titles(page.view.endActions)
                onSelectionWritten: value => page.actions
                                    && page.actions.selectEndAction(page.view.endActions[value].action)
            }
        }
    }
    SettingsSection {
        title: SettingsTexts.timingSection
        footer: page.view.timingFooter
        SettingsRow {
            title: SettingsTexts.delayBeforeEnding
            ValueStepper {
                objectName: "graceDelayStepper"
                label: SettingsTexts.delayBeforeEnding
                decrementLabel: SettingsTexts.decrease
                incrementLabel: SettingsTexts.increase
                value: page.view.graceDelay.value
                spokenValue: page.view.graceDelay.spokenValue
                canDecrement: page.view.graceDelay.canDecrement
                canIncrement: page.view.graceDelay.canIncrement
                onDecrement: page.actions && page.actions.stepGraceDelay(false)
                onIncrement: page.actions && page.actions.stepGraceDelay(true)
            }
        }
        SettingsRow {
            id: waitingCountsRow
            title: SettingsTexts.waitingCountsAsDone
            SettingsSwitch {
                objectName: "waitingCountsSwitch"
                label: waitingCountsRow.title
                isOn: page.view.waitingCountsAsDone
                onFlipRequested: on => page.actions && page.actions.setWaitingCountsAsDone(on)
            }
        }
        SettingsRow {
            title: SettingsTexts.safetyLimit
            ValueStepper {
                objectName: "safetyCapStepper"
                label: SettingsTexts.safetyLimit
                decrementLabel: SettingsTexts.decrease
                incrementLabel: SettingsTexts.increase
                value: page.view.safetyCap.value
                spokenValue: page.view.safetyCap.spokenValue
                canDecrement: page.view.safetyCap.canDecrement
                canIncrement: page.view.safetyCap.canIncrement
                onDecrement: page.actions && page.actions.stepSafetyCap(false)
                onIncrement: page.actions && page.actions.stepSafetyCap(true)
            }
        }
    }
}
