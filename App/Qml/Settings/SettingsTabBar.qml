import QtQuick
import Tarnel.DesignSystem
import Tarnel.Settings

// The window's five tabs across its top, each its symbol over its title, as the pages' view lists
// them.
Row {
    id: bar
    property int currentTab: 0
    // settingsTab values
    property var tabs: []
    signal tabChosen(int tab)

    spacing: 4

    Repeater {
        model: bar.tabs
        Rectangle {
            id: tabItem
            required property settingsTab modelData
            required property int index
            objectName: "tab_" + index
            readonly property bool selected: index === bar.currentTab
            width: Math.max(76, tabTitle.implicitWidth + 20)
            height: 52
            radius: 8
            color: selected ? DS.palette.surfaceSelected
                            : (area.containsMouse ? DS.palette.surfaceControlHover : "transparent")
            Accessible.role: Accessible.PageTab
            Accessible.name: modelData.title
            Accessible.selected: selected
            Accessible.selectable: true
            Accessible.onPressAction: bar.tabChosen(index)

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
                onClicked: bar.tabChosen(tabItem.index)
            }
        }
    }
}
