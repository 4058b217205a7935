import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// Value steppers in the middle of their range, at both ends and with an over-long value.
Rectangle {
    width: 220
    height: column.height + 32
    color: DS.palette.panelBackground

    Column {
        id: column
        x: 16
        y: 16
        spacing: 12

        ValueStepper {
            objectName: "middleStepper"
            property int percent: 20
            label: "Low Battery Threshold"
            value: percent + " %"
            spokenValue: percent + " percent"
            canDecrement: percent > 5
            canIncrement: percent < 50
            onDecrement: percent -= 5
            onIncrement: percent += 5
        }
        ValueStepper { objectName: "lowerBoundStepper"; label: "Delay"; value: "0 min"; spokenValue: "0 minutes"; canDecrement: false; canIncrement: true }
        ValueStepper { objectName: "upperBoundStepper"; label: "Limit"; value: "12 h"; spokenValue: "12 hours"; canDecrement: true; canIncrement: false }
        ValueStepper { objectName: "longStepper"; label: "Long"; value: "1 h 45 min 30 s"; spokenValue: "long"; canDecrement: true; canIncrement: true }
    }
}
