import QtQuick
import QtQuick.Window
import Tarnel.DesignSystem
import Tarnel.Settings

// The settings window: as high as its page, which it follows keeping its top edge in place. Closing
// it only hides it: the application lives in the tray and never quits with its windows.
Window {
    id: window
    objectName: "settingsWindow"
    property alias content: content
    required property SettingsPages pages
    property int tab: SettingsTabs.Agent
    property string acknowledgements

    title: SettingsTexts.windowTitle
    color: DS.palette.panelBackground
    width: content.width
    height: content.height
    minimumWidth: content.width
    maximumWidth: content.width
    minimumHeight: content.height
    maximumHeight: content.height

    // Made anew for every opening.
    onVisibleChanged: if (visible) content.focusOpening()

    onClosing: close => {
        close.accepted = false
        window.hide()
    }

    SettingsContent {
        id: content
        pages: window.pages
        tab: window.tab
        acknowledgements: window.acknowledgements
        onTabChosen: chosen => {
            window.tab = chosen
            window.pages.chooseTab(chosen)
        }
    }
}
