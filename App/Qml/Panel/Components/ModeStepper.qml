import QtQuick
import Tarnel.DesignSystem

// Nudges the idle timer duration or end time: a 130 × 36 pill split in two. It keeps no state;
// `setting` (canDecrement, canIncrement, decrement(), increment()) decides everything.
Row {
    id: stepper

    property var setting: null

    spacing: 2

    StepperHalf {
        objectName: "modeStepperDecrease"
        systemImage: "minus"
        label: qsTr("Decrease")
        edge: StepperHalf.Edge.Leading
        isEnabled: stepper.setting !== null && stepper.setting.canDecrement
        onClicked: stepper.setting.decrement()
    }

    StepperHalf {
        objectName: "modeStepperIncrease"
        systemImage: "plus"
        label: qsTr("Increase")
        edge: StepperHalf.Edge.Trailing
        isEnabled: stepper.setting !== null && stepper.setting.canIncrement
        onClicked: stepper.setting.increment()
    }
}
