import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// Standard pickers on the window surface and the mode picker on the card.
Rectangle {
    width: 360
    height: column.height + 32
    color: DS.palette.panelBackground

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12

        SegmentedPicker {
            id: endAction
            objectName: "standardPicker"
            width: parent.width
            label: "When Agents Finish"
            selection: 1
            options: ["Nothing", "Sleep", "Shut Down"]
            onSelectionWritten: value => selection = value
        }
        SegmentedPicker {
            objectName: "unselectedPicker"
            width: parent.width
            label: "Unselected"
            selection: -1
            options: ["One", "Two", "Three"]
        }
        SegmentedPicker {
            objectName: "longTitlePicker"
            width: parent.width
            label: "Long titles"
            selection: 0
            options: ["A rather long first title", "Another long second title"]
        }

        Item {
            // Content keeps clear of the corners, which the backdrop rounds itself.
            clip: true
            width: parent.width
            height: 68
            ImmersiveBackdrop { radius: 18; anchors.fill: parent }
            ModePicker {
                id: mode
                objectName: "modePicker"
                x: 16
                y: 16
                width: parent.width - 32
                selection: 1
                options: ["Timer", "Until", "Unlimited", "Agent"]
                onSelectionWritten: value => selection = value
            }
        }
    }
}
