import QtQuick
import Tarnel.Settings

// The settings window's content on the tab it opened on, over the pages' view model built on the
// scene's model (`settingsPages`), as the window shows it.
SettingsContent {
    pages: settingsPages
    tab: sceneSettingsTab
    acknowledgements: sceneAcknowledgements
}
