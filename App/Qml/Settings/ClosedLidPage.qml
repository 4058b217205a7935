import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel
import Tarnel.Panel.Components
import Tarnel.Settings

// Closed Lid: the component's status and its one action, the readiness checklist, the battery
// choice and the fixed safeguards.
Column {
    id: page
    property closedLidPage view
    property ClosedLidPageAdapter actions

    // The palette's colour of a checklist cell's tint; undefined for none, which leaves the cell
    // its own colour.
    function tintColour(tint: int): var {
        switch (tint) {
        case ViewTint.StatusWarning:
            return DS.palette.statusWarning
        case ViewTint.StatusActive:
            return DS.palette.statusActive
        case ViewTint.TextSecondary:
            return DS.palette.textSecondary
        }
        return undefined
    }

    spacing: 24

    SettingsSection {
        title: SettingsTexts.componentSection
        footer: page.view.componentFooter
        SettingsRow {
            objectName: "closedLidStatusRow"
            title: SettingsTexts.status
            valueText: page.view.status
        }
        SettingsBlock {
            visible: page.view.actionTitle.length > 0
            ActionButton {
                objectName: "closedLidActionButton"
                isCompact: true
                kind: page.view.actionIsPrimary ? ActionButtonKinds.Primary : ActionButtonKinds.Secondary
                text: page.view.actionTitle
                width: implicitWidth
                onClicked: page.actions && page.actions.runClosedLidAction()
            }
        }
        SettingsBlock {
            visible: page.view.showsChecklist
            Grid {
                id: checklist
                objectName: "closedLidChecklist"
                columns: 2
                columnSpacing: 16
                rowSpacing: 6
                width: parent.width
                Repeater {
                    model: page.view.checklist
                    // Each cell keeps its natural width: the second column starts after the
                    // first one's longest title, not at half the page.
                    InfoLine {
                        required property checklistCell modelData
                        systemImage: modelData.systemImage
                        text: modelData.title
                        tint: page.tintColour(modelData.tint) ?? "transparent"
                        Accessible.name: modelData.accessibilityLabel
                    }
                }
            }
        }
    }
    SettingsSection {
        title: SettingsTexts.onBatterySection
        footer: page.view.onBatteryFooter
        SettingsRow {
            id: continuesOnBatteryRow
            title: SettingsTexts.keepGoingOnBattery
            SettingsSwitch {
                objectName: "continuesOnBatterySwitch"
                label: continuesOnBatteryRow.title
                isOn: page.view.continuesOnBattery
                onFlipRequested: on => page.actions && page.actions.setContinuesOnBattery(on)
            }
        }
    }
    SettingsSection {
        title: SettingsTexts.safeguardsSection
        SettingsRow { title: SettingsTexts.continuousLimit; valueText: page.view.continuousLimit }
        SettingsRow { title: SettingsTexts.stopsWhenHot; valueText: page.view.always }
        SettingsRow { title: SettingsTexts.displayOffWithLidClosed; valueText: page.view.always }
    }
}
