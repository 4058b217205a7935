import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// The panel card's controls on the card backdrop, and the start and stop buttons below it.
Rectangle {
    id: root
    property bool isActive: false
    width: 380
    height: column.height + 24
    color: DS.palette.panelBackground

    property int minutes: 30

    Column {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 6

        Item {
            objectName: "card"
            // Content keeps clear of the corners, which the backdrop rounds itself.
            clip: true
            width: parent.width
            height: 236

            ImmersiveBackdrop {
                radius: 18
                anchors.fill: parent
                isActive: root.isActive
            }

            Column {
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12

                Row {
                    spacing: 12
                    GlassIconButton { objectName: "settingsButton"; systemImage: "gearshape"; label: "Settings"; size: 32 }
                    ModeStepper {
                        objectName: "modeStepper"
                        decrementLabel: "Decrease"
                        incrementLabel: "Increase"
                        canDecrement: root.minutes > 15
                        canIncrement: root.minutes < 6000
                        onDecrementRequested: root.minutes -= 15
                        onIncrementRequested: root.minutes += 15
                    }
                    ModeStepper {
                        objectName: "modeStepperAtBound"
                        canIncrement: true
                        decrementLabel: "Decrease"
                        incrementLabel: "Increase"
                    }
                }
                CardButton { objectName: "cardButton"; width: parent.width; text: "Extend by 15 Minutes" }
                CardButton { objectName: "disabledCardButton"; width: parent.width; enabled: false; text: "Extend by 15 Minutes" }
                ModePicker {
                    objectName: "modePicker"
                    width: parent.width
                    selection: 0
                    options: ["Timer", "Until", "Unlimited", "Agent"]
                }
            }
        }

        PanelCTAButton { objectName: "startButton"; width: parent.width; kind: PanelCTAKinds.Start; text: "Start Session" }
        PanelCTAButton { objectName: "stopButton"; width: parent.width; kind: PanelCTAKinds.Stop; text: "Stop" }
        PanelCTAButton { objectName: "disabledStartButton"; width: parent.width; kind: PanelCTAKinds.Start; enabled: false; text: "Start Session" }
    }
}
