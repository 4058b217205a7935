import QtQuick
import Tarnel.DesignSystem
import Tarnel.Settings

// The settings window's content: the tab bar over the selected page, 560 wide (24 around the page's
// sections) and as high as the page, with the connect sheet and the failure alert over it. `pages`
// holds the pages' values, and their controls write through it.
Rectangle {
    id: content
    objectName: "settingsContent"
    required property SettingsPages pages
    property int tab: SettingsTabs.Agent
    property string acknowledgements
    signal tabChosen(int tab)

    readonly property int pageWidth: 560
    readonly property int pageMargin: 24
    // The page of a SettingsTabs.Tab.
    function pageFor(tab: int): Item {
        switch (tab) {
        case SettingsTabs.General:
            return generalPage
        case SettingsTabs.Power:
            return powerPage
        case SettingsTabs.ClosedLid:
            return closedLidPage
        case SettingsTabs.Agent:
            return agentPage
        }
        return aboutPage
    }

    // What held the keyboard before the sheet or the alert took it.
    property Item focusBeforeOverlay
    // Set once every binding below holds: while the items are being made, an overlay whose own
    // binding has not run yet still says it is shown, and would take the keyboard unseen. A
    // window made while the application has no focused window gives its items the focus at once,
    // and a screen reader then speaks the hidden alert's button.
    property bool made: false

    // A window opens with the keyboard on the tab it shows, or on the sheet or the alert over it.
    function focusOpening() {
        if (sheet.visible || alert.visible)
            followOverlays()
        else
            tabBar.focusTab(content.tab)
    }

    // The keyboard goes to the sheet or the alert while one is shown, and back where it was once
    // neither is: hidden, they must not keep it, or their keys would act unseen.
    function followOverlays() {
        if (!content.made)
            return
        if (sheet.visible || alert.visible) {
            if (!content.focusBeforeOverlay)
                content.focusBeforeOverlay = Window.activeFocusItem
            if (sheet.visible)
                sheet.takeKeyboard()
            else
                alert.takeKeyboard()
        } else {
            const before = content.focusBeforeOverlay
            content.focusBeforeOverlay = null
            if (before && before.visible)
                before.forceActiveFocus(Qt.TabFocusReason)
            else if (keeper.hidden)
                content.forceActiveFocus()
        }
    }

    Component.onCompleted: {
        content.made = true
        content.followOverlays()
    }

    // A control of a page left behind keeps no focus: the keyboard goes on from the tab chosen.
    FocusKeeper {
        id: keeper
        onFocusHidden: tabBar.focusTab(content.tab)
    }

    width: pageWidth
    implicitHeight: Math.max(tabBar.y + tabBar.height + 9 + pages.height + 2 * pageMargin,
                             sheet.visible ? sheet.height + 48 : 0,
                             alert.visible ? alert.height + 48 : 0)
    height: implicitHeight
    color: DS.palette.panelBackground

    SettingsTabBar {
        id: tabBar
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        currentTab: content.tab
        pages: content.pages
        label: SettingsTexts.windowTitle
        onTabChosen: tab => content.tabChosen(tab)
    }

    Rectangle {
        objectName: "tabBarSeparator"
        y: tabBar.y + tabBar.height + 8
        width: parent.width
        height: 1
        color: DS.palette.surfaceGroup
    }

    Item {
        id: pages
        x: content.pageMargin
        y: tabBar.y + tabBar.height + 9 + content.pageMargin
        width: content.pageWidth - 2 * content.pageMargin
        height: content.pageFor(content.tab).implicitHeight
        Item {
            id: stack
            anchors.fill: parent
            GeneralPage { id: generalPage; objectName: "generalPage"; width: parent.width; visible: content.tab === SettingsTabs.General; view: content.pages.general.view; actions: content.pages.general }
            PowerPage { id: powerPage; objectName: "powerPage"; width: parent.width; visible: content.tab === SettingsTabs.Power; view: content.pages.power.view; actions: content.pages.power }
            ClosedLidPage { id: closedLidPage; objectName: "closedLidPage"; width: parent.width; visible: content.tab === SettingsTabs.ClosedLid; view: content.pages.closedLid.view; actions: content.pages.closedLid }
            AgentPage { id: agentPage; objectName: "agentPage"; width: parent.width; visible: content.tab === SettingsTabs.Agent; view: content.pages.agent.view; actions: content.pages.agent }
            AboutPage { id: aboutPage; objectName: "aboutPage"; width: parent.width; visible: content.tab === SettingsTabs.About; view: content.pages.about.view; actions: content.pages.about; acknowledgements: content.acknowledgements }
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: sheet.visible || alert.visible
        color: "#66000000"
        MouseArea { anchors.fill: parent }
    }
    ConnectSheet {
        id: sheet
        objectName: "connectSheet"
        visible: content.pages.agent.view.hasSheet
        anchors.horizontalCenter: parent.horizontalCenter
        y: 24
        sheetView: content.pages.agent.view.sheet
        actions: content.pages.agent
        onVisibleChanged: content.followOverlays()
    }
    FailureAlert {
        id: alert
        objectName: "failureAlert"
        visible: !sheet.visible && content.pages.agent.view.failureMessage.length > 0
        anchors.centerIn: parent
        title: content.pages.agent.view.failureTitle
        message: content.pages.agent.view.failureMessage
        actions: content.pages.agent
        onVisibleChanged: content.followOverlays()
    }
}
