import QtQuick
import Tarnel.DesignSystem

// Nudges the idle timer duration or end time: a 130 × 36 pill split in two. It keeps no state:
// the owner says which halves work and acts on their requests.
Row {
    id: stepper

    property bool canDecrement: false
    property bool canIncrement: false

    signal decrementRequested()
    signal incrementRequested()

    spacing: 2

    StepperHalf {
        objectName: "modeStepperDecrease"
        systemImage: "minus"
        label: qsTr("Decrease")
        edge: StepperHalf.Edge.Leading
        isEnabled: stepper.canDecrement
        onClicked: stepper.decrementRequested()
    }

    StepperHalf {
        objectName: "modeStepperIncrease"
        systemImage: "plus"
        label: qsTr("Increase")
        edge: StepperHalf.Edge.Trailing
        isEnabled: stepper.canIncrement
        onClicked: stepper.incrementRequested()
    }
}
