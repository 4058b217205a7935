import QtQuick
import Tarnel.DesignSystem

// Nudges the idle timer duration or end time: a 130 × 36 pill split in two, for the pointer (the
// keyboard and readers step the value above it). It keeps no state: the owner says which halves
// work, names them for their help tips and acts on their requests.
Row {
    id: stepper

    property bool canDecrement: false
    property bool canIncrement: false
    property string decrementLabel
    property string incrementLabel

    signal decrementRequested()
    signal incrementRequested()

    spacing: 2

    StepperHalf {
        objectName: "modeStepperDecrease"
        systemImage: "minus"
        label: stepper.decrementLabel
        edge: StepperHalf.Edge.Leading
        isEnabled: stepper.canDecrement
        onClicked: stepper.decrementRequested()
    }

    StepperHalf {
        objectName: "modeStepperIncrease"
        systemImage: "plus"
        label: stepper.incrementLabel
        edge: StepperHalf.Edge.Trailing
        isEnabled: stepper.canIncrement
        onClicked: stepper.incrementRequested()
    }
}
