import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// General: open at login, the session shortcut, and the display and sound preferences.
Column {
    id: page
    property var view: ({})
    property var actions: null

    spacing: 24

    SettingsSection {
        title: "Startup"
        SettingsRow {
            title: "Open at login"
            SettingsSwitch {
                objectName: "launchAtLoginSwitch"
                isOn: page.view.launchAtLogin === true
                onFlipRequested: on => page.actions && page.actions.setLaunchAtLogin(on)
            }
        }
        SettingsBlock {
            objectName: "loginApprovalBlock"
            visible: page.view.requiresApproval === true
            Column {
                width: parent.width
                spacing: 8
                InfoLine {
                    width: parent.width
                    systemImage: page.view.approvalSymbol || ""
                    text: page.view.approvalNotice || ""
                    tint: DS.palette.statusWarning
                }
                ActionButton {
                    objectName: "loginApprovalButton"
                    isCompact: true
                    width: implicitWidth
                    text: page.view.approvalButton || ""
                    onClicked: page.actions && page.actions.askLoginApprovalAgain()
                }
            }
        }
    }
    SettingsSection {
        title: "Keyboard Shortcut"
        footer: page.view.shortcutFooter || ""
        SettingsRow {
            title: "Start or stop a session"
            ShortcutRecorder {
                objectName: "shortcutRecorder"
                text: page.view.shortcutText || ""
                enabled: page.view.canRecordShortcut === true
                actions: page.actions
            }
        }
    }
    SettingsSection {
        title: "Display"
        SettingsRow {
            title: "Time left in the tray"
            SettingsSwitch {
                objectName: "remainingTimeSwitch"
                isOn: page.view.showsRemainingTime === true
                onFlipRequested: on => page.actions && page.actions.setShowsRemainingTime(on)
            }
        }
        SettingsRow {
            title: "Keep display on during sessions"
            SettingsSwitch {
                objectName: "keepDisplaySwitch"
                isOn: page.view.keepsDisplayAwake === true
                onFlipRequested: on => page.actions && page.actions.setKeepsDisplayAwake(on)
            }
        }
        SettingsRow {
            title: "Sound alert when the computer runs hot"
            SettingsSwitch {
                objectName: "heatAlarmSwitch"
                isOn: page.view.playsHeatAlarm === true
                onFlipRequested: on => page.actions && page.actions.setPlaysHeatAlarm(on)
            }
        }
    }
}
