import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components
import Tarnel.Settings

// Battery & Power: the charger requirement, the low-battery stop and the time limit on battery.
Column {
    id: page
    property powerPage view
    property PowerPageAdapter actions

    spacing: 24

    SettingsSection {
        title: SettingsTexts.chargerSection
        footer: page.view.chargerFooter
        SettingsRow {
            id: requireChargerRow
            title: SettingsTexts.requireTheCharger
            SettingsSwitch {
                objectName: "requireChargerSwitch"
                label: requireChargerRow.title
                isOn: page.view.requiresCharger
                onFlipRequested: on => page.actions && page.actions.setRequiresCharger(on)
            }
        }
    }
    SettingsSection {
        title: SettingsTexts.batterySection
        footer: page.view.batteryFooter
        SettingsRow {
            id: lowBatteryRow
            title: SettingsTexts.stopOnLowBattery
            SettingsSwitch {
                objectName: "lowBatterySwitch"
                label: lowBatteryRow.title
                isOn: page.view.stopsOnLowBattery
                onFlipRequested: on => page.actions && page.actions.setStopsOnLowBattery(on)
            }
        }
        SettingsRow {
            objectName: "thresholdRow"
            visible: page.view.hasThreshold
            title: SettingsTexts.threshold
            ValueStepper {
                objectName: "thresholdStepper"
                label: SettingsTexts.threshold
                decrementLabel: SettingsTexts.decrease
                incrementLabel: SettingsTexts.increase
                value: page.view.threshold.value
                spokenValue: page.view.threshold.spokenValue
                canDecrement: page.view.threshold.canDecrement
                canIncrement: page.view.threshold.canIncrement
                onDecrement: page.actions && page.actions.stepThreshold(false)
                onIncrement: page.actions && page.actions.stepThreshold(true)
            }
        }
        SettingsRow {
            id: timeLimitRow
            title: SettingsTexts.limitTimeOnBattery
            SettingsSwitch {
                objectName: "timeLimitSwitch"
                label: timeLimitRow.title
                isOn: page.view.limitsBatteryTime
                onFlipRequested: on => page.actions && page.actions.setLimitsBatteryTime(on)
            }
        }
        SettingsRow {
            objectName: "timeLimitRow"
            visible: page.view.hasTimeLimit
            title: SettingsTexts.atMost
            ValueStepper {
                objectName: "timeLimitStepper"
                label: SettingsTexts.atMost
                decrementLabel: SettingsTexts.decrease
                incrementLabel: SettingsTexts.increase
                value: page.view.timeLimit.value
                spokenValue: page.view.timeLimit.spokenValue
                canDecrement: page.view.timeLimit.canDecrement
                canIncrement: page.view.timeLimit.canIncrement
                onDecrement: page.actions && page.actions.stepBatteryTimeLimit(false)
                onIncrement: page.actions && page.actions.stepBatteryTimeLimit(true)
            }
        }
    }
}
