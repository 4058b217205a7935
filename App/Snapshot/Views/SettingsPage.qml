import QtQuick
import Tarnel.Settings

// One settings tab with the values a scene gives, as the window shows it.
SettingsContent {
    connecting: view.agent && view.agent.sheet ? "claude" : ""
}
