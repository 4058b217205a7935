import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components
import Tarnel.Settings

// General: open at login, the session shortcut, and the display and sound preferences.
Column {
    id: page
    property generalPage view
    property GeneralPageAdapter actions

    spacing: 24

    SettingsSection {
        title: SettingsTexts.startupSection
        SettingsRow {
            id: launchAtLoginRow
            title: SettingsTexts.openAtLogin
            SettingsSwitch {
                objectName: "launchAtLoginSwitch"
                label: launchAtLoginRow.title
                isOn: page.view.launchAtLogin
                onFlipRequested: on => page.actions && page.actions.setLaunchAtLogin(on)
            }
        }
        SettingsBlock {
            objectName: "loginApprovalBlock"
            visible: page.view.requiresApproval
            Column {
                width: parent.width
                spacing: 8
                InfoLine {
                    width: parent.width
                    systemImage: page.view.approvalSymbol
                    text: page.view.approvalNotice
                    tint: DS.palette.statusWarning
                }
                ActionButton {
                    objectName: "loginApprovalButton"
                    isCompact: true
                    width: implicitWidth
                    text: page.view.approvalButton
                    onClicked: page.actions && page.actions.askLoginApprovalAgain()
                }
            }
        }
    }
    SettingsSection {
        title: SettingsTexts.keyboardShortcutSection
        footer: page.view.shortcutFooter
        SettingsRow {
            id: shortcutRow
            title: SettingsTexts.startOrStopASession
            ShortcutRecorder {
                objectName: "shortcutRecorder"
                label: shortcutRow.title
                text: page.view.shortcutText
                enabled: page.view.canRecordShortcut
                actions: page.actions
            }
        }
    }
    SettingsSection {
        title: SettingsTexts.displaySection
        SettingsRow {
            id: remainingTimeRow
            title: SettingsTexts.timeLeftInTheTray
            SettingsSwitch {
                objectName: "remainingTimeSwitch"
                label: remainingTimeRow.title
                isOn: page.view.showsRemainingTime
                onFlipRequested: on => page.actions && page.actions.setShowsRemainingTime(on)
            }
        }
        SettingsRow {
            id: keepDisplayRow
            title: SettingsTexts.keepDisplayOnDuringSessions
            SettingsSwitch {
                objectName: "keepDisplaySwitch"
                label: keepDisplayRow.title
                isOn: page.view.keepsDisplayAwake
                onFlipRequested: on => page.actions && page.actions.setKeepsDisplayAwake(on)
            }
        }
        SettingsRow {
            id: heatAlarmRow
            title: SettingsTexts.soundAlertWhenHot
            SettingsSwitch {
                objectName: "heatAlarmSwitch"
                label: heatAlarmRow.title
                isOn: page.view.playsHeatAlarm
                onFlipRequested: on => page.actions && page.actions.setPlaysHeatAlarm(on)
            }
        }
    }
}
