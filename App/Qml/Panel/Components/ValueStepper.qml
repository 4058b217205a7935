import QtQuick
import Tarnel.DesignSystem

// Steps a setting through fixed values with a minus and a plus button around the shown value.
// It knows nothing of the value: the owner gives the texts (the buttons' spoken names among them),
// says which directions are possible and changes its value when `decrement` or `increment` is
// emitted. For assistive technologies and the keyboard the whole row is one adjustable element
// speaking `spokenValue`; the buttons are for the pointer.
Item {
    id: stepper

    property string label
    property string value
    property string spokenValue
    property string decrementLabel
    property string incrementLabel
    property bool canDecrement: true
    property bool canIncrement: true
    property bool darkAppearance: DS.dark

    signal decrement()
    signal increment()

    function stepDown() {
        if (canDecrement)
            decrement()
    }

    function stepUp() {
        if (canIncrement)
            increment()
    }

    implicitWidth: row.implicitWidth
    implicitHeight: 32

    Row {
        id: row
        spacing: 4

        StepButton {
            objectName: "valueStepperDecrease"
            systemImage: "minus"
            label: stepper.decrementLabel
            isEnabled: stepper.canDecrement
            darkAppearance: stepper.darkAppearance
            onClicked: stepper.stepDown()
        }

        Item {
            id: valueBox
            objectName: "valueStepperValue"
            width: 96
            height: 32
            clip: true

            property string shown: stepper.value
            property string leaving: ""

            DigitCellText {
                id: leavingText
                width: parent.width
                height: parent.height
                text: valueBox.leaving
                color: DS.paletteFor(stepper.darkAppearance).labelPrimary
                opacity: 0
            }

            DigitCellText {
                id: shownText
                objectName: "valueStepperText"
                width: parent.width
                height: parent.height
                text: valueBox.shown
                color: DS.paletteFor(stepper.darkAppearance).labelPrimary
            }

            // Digits roll upwards as when counting up, whatever the direction of the change.
            ParallelAnimation {
                id: roll
                NumberAnimation { target: leavingText; property: "y"; from: 0; to: -valueBox.height / 2; duration: DS.motion.micro.duration; easing: DS.motion.micro.easing }
                NumberAnimation { target: leavingText; property: "opacity"; from: 1; to: 0; duration: DS.motion.micro.duration; easing: DS.motion.micro.easing }
                NumberAnimation { target: shownText; property: "y"; from: valueBox.height / 2; to: 0; duration: DS.motion.micro.duration; easing: DS.motion.micro.easing }
                NumberAnimation { target: shownText; property: "opacity"; from: 0; to: 1; duration: DS.motion.micro.duration; easing: DS.motion.micro.easing }
            }

            Connections {
                target: stepper
                function onValueChanged() {
                    roll.stop()
                    valueBox.leaving = valueBox.shown
                    valueBox.shown = stepper.value
                    if (DS.reduceMotion) {
                        leavingText.opacity = 0
                        shownText.y = 0
                        shownText.opacity = 1
                    } else {
                        roll.start()
                    }
                }
            }
        }

        StepButton {
            objectName: "valueStepperIncrease"
            systemImage: "plus"
            label: stepper.incrementLabel
            isEnabled: stepper.canIncrement
            darkAppearance: stepper.darkAppearance
            onClicked: stepper.stepUp()
        }
    }

    // The one element assistive technologies see and the one stop of the Tab key: Up and Down
    // step as the buttons do, and a reader hears the label and the spoken value.
    SpokenElement {
        id: accessibleElement
        objectName: "valueStepperAccessible"
        anchors.fill: row
        activeFocusOnTab: true
        kind: SpokenElement.Adjustable
        label: stepper.label
        spokenValue: stepper.spokenValue
        canIncrement: stepper.canIncrement
        canDecrement: stepper.canDecrement
        onIncrementRequested: stepper.increment()
        onDecrementRequested: stepper.decrement()

        FocusRing {
            radius: 6
            darkAppearance: stepper.darkAppearance
        }
    }
}
