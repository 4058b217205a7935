import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// Toggle rows on the panel card (forced dark) and on the window surface.
Rectangle {
    id: root
    property bool displayOn: true
    width: 360
    height: column.height + 32
    color: DS.palette.panelBackground

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12

        Item {
            // Content keeps clear of the corners, which the backdrop rounds itself.
            clip: true
            width: parent.width
            height: cardRows.height + 24

            ImmersiveBackdrop { radius: 18; anchors.fill: parent }

            Column {
                id: cardRows
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 14

                ToggleRow {
                    objectName: "displayRow"
                    width: parent.width
                    darkAppearance: true
                    systemImage: "display"
                    title: "Keep Display On"
                    isOn: root.displayOn
                    onFlipRequested: isOn => root.displayOn = isOn
                }
                ToggleRow {
                    objectName: "offRow"
                    width: parent.width
                    darkAppearance: true
                    systemImage: "laptopcomputer"
                    title: "Closed-Lid Mode"
                    subtitle.text: "Needs the helper"
                    subtitle.systemImage: "exclamationmark.triangle.fill"
                    subtitle.tint: DS.darkPalette.statusWarning
                    isOn: false
                }
                ToggleRow {
                    objectName: "hiddenSwitchRow"
                    width: parent.width
                    darkAppearance: true
                    systemImage: "laptopcomputer"
                    title: "Closed-Lid Mode"
                    subtitle.text: "Setting up…"
                    subtitle.systemImage: "bolt.fill"
                    subtitle.showsProgress: true
                    isOn: true
                    isToggleVisible: false

                    InfoLine {
                        width: parent.width
                        darkAppearance: true
                        systemImage: "info.circle"
                        text: "Your system asks for an administrator password once."
                    }
                }
            }
        }

        ToggleRow {
            objectName: "windowRow"
            width: parent.width
            systemImage: "moon.fill"
            title: "Play Heat Alarm"
            subtitle.text: "Ready"
            subtitle.isEmphasized: true
            isOn: true
        }
    }
}
