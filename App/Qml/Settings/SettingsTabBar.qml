import QtQuick
import Tarnel.DesignSystem
import Tarnel.Settings

// The window's five tabs across its top, each its symbol over its title, as the pages' view lists
// them: a page tab list of its own, named by the window's title. From the keyboard it is one Tab
// stop, the selected tab, and Left and Right choose the one beside it, taking the focus along, so
// the tab a reader lands on is always the selected one; Space chooses the focused tab.
Row {
    id: bar
    property SettingsPages pages
    // A SettingsTabs.Tab.
    property int currentTab: SettingsTabs.General
    property string label
    signal tabChosen(int tab)

    function focusTab(tab: int) {
        for (let index = 0; index < tabItems.count; ++index) {
            if (bar.pages.tabs[index].tab === tab)
                tabItems.itemAt(index).forceActiveFocus()
        }
    }

    function chooseBeside(index: int, step: int) {
        const next = index + step
        if (next < 0 || next >= tabItems.count)
            return
        bar.tabChosen(bar.pages.tabs[next].tab)
        tabItems.itemAt(next).forceActiveFocus(step < 0 ? Qt.BacktabFocusReason : Qt.TabFocusReason)
    }

    spacing: 4
    Accessible.role: Accessible.PageTabList
    Accessible.name: label

    Repeater {
        id: tabItems
        model: bar.pages ? bar.pages.tabs : []
        Rectangle {
            id: tabItem
            required property settingsTab modelData
            required property int index
            objectName: "tab_" + index
            readonly property bool selected: modelData.tab === bar.currentTab
            width: Math.max(76, tabTitle.implicitWidth + 20)
            height: 52
            radius: 8
            color: selected ? DS.palette.surfaceSelected
                            : (area.containsMouse ? DS.palette.surfaceControlHover : "transparent")
            Accessible.role: Accessible.PageTab
            Accessible.name: modelData.title
            Accessible.selected: selected
            Accessible.selectable: true
            Accessible.onPressAction: bar.tabChosen(modelData.tab)
            // Qt keeps an item that holds the focus a Tab stop: it stops being one once the
            // focus has gone on.
            activeFocusOnTab: selected || activeFocus

            Keys.onSpacePressed: bar.tabChosen(modelData.tab)
            Keys.onLeftPressed: bar.chooseBeside(index, -1)
            Keys.onRightPressed: bar.chooseBeside(index, 1)

            SymbolIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8
                width: 18
                height: 18
                name: tabItem.modelData.systemImage
                pointSize: 18
                weight: 1
                color: tabItem.selected ? DS.palette.accent : DS.palette.textSecondary
                Accessible.ignored: true
            }
            Text {
                id: tabTitle
                anchors.horizontalCenter: parent.horizontalCenter
                y: 30
                text: tabItem.modelData.title
                textFormat: Text.PlainText
                font: DS.typo.caption
                color: DS.palette.labelPrimary
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                onClicked: bar.tabChosen(tabItem.modelData.tab)
            }
            FocusRing {
                radius: tabItem.radius
            }
        }
    }
}
