import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// The window's five tabs across its top, each an icon over its title.
Row {
    id: bar
    property int currentTab: 0
    signal tabChosen(int tab)

    readonly property var tabs: [
        { "title": "General", "systemImage": "gearshape" },
        { "title": "Battery & Power", "systemImage": "battery.75percent" },
        { "title": "Closed Lid", "systemImage": "laptopcomputer" },
        { "title": "Agent", "systemImage": "sparkles" },
        { "title": "About", "systemImage": "info.circle" }
    ]
    spacing: 4

    Repeater {
        model: bar.tabs
        Rectangle {
            objectName: "tab_" + index
            width: Math.max(96, tabTitle.implicitWidth + 24)
            height: 48
            radius: 8
            color: index === bar.currentTab ? DS.palette.surfaceSelected
                                            : (area.containsMouse ? DS.palette.surfaceControlHover : "transparent")
            Accessible.role: Accessible.PageTab
            Accessible.name: modelData.title
            Text {
                id: tabTitle
                anchors.centerIn: parent
                text: modelData.title
                textFormat: Text.PlainText
                font: DS.typo.label
                color: index === bar.currentTab ? DS.palette.accent : DS.palette.labelPrimary
            }
            MouseArea {
                id: area
                anchors.fill: parent
                hoverEnabled: true
                onClicked: bar.tabChosen(index)
            }
        }
    }
}
