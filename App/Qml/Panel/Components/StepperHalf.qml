import QtQuick
import Tarnel.DesignSystem

// One half of the mode stepper: rounded on its outer side, nearly square where it meets the
// other half. Holding it repeats its step at the platform's repeat timing until it is released
// or its owner disables it. The pointer's only: the keyboard and readers step the value above it,
// which is one adjustable element.
PressScaleButton {
    id: control

    enum Edge { Leading, Trailing }

    property string systemImage
    property string label
    property int edge: StepperHalf.Edge.Leading
    property bool isEnabled: true
    readonly property controlLook look: DS.stepperHalfLook(enabled, hovered, pressed,
                                                           DS.reduceMotion)
    readonly property real outerRadius: 12
    readonly property real innerRadius: 4
    readonly property bool leading: edge === StepperHalf.Edge.Leading

    enabled: isEnabled
    focusPolicy: Qt.NoFocus
    pressedScale: 0.96
    autoRepeat: true
    implicitWidth: 64
    implicitHeight: 36
    containmentMask: QtObject {
        function contains(point: point): bool {
            return shape.containsShape(point.x, point.y)
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.ignored: true

    // Below the stepper: above it stands the value the stepper changes.
    HelpTip {
        objectName: "stepperHalfHelp"
        y: control.height + 4
        visible: control.hovered && control.label.length > 0
        text: control.label
    }

    // The ids inside are read by the control's own bindings, so the item is made at once on purpose.
    contentItem: Item { // qmllint disable deferred-property-id
        CornerRect {
            id: shape
            objectName: "stepperHalfShape"
            anchors.fill: parent
            topLeftRadius: control.leading ? control.outerRadius : control.innerRadius
            bottomLeftRadius: control.leading ? control.outerRadius : control.innerRadius
            topRightRadius: control.leading ? control.innerRadius : control.outerRadius
            bottomRightRadius: control.leading ? control.innerRadius : control.outerRadius
            color: control.look.fill

            Behavior on color {
                ColorAnimation {
                    duration: DS.motion.micro.duration
                    easing: DS.motion.micro.easing
                    onRunningChanged: if (!running) control.scalingLayer.remake()
                }
            }
        }

        SymbolIcon {
            objectName: "stepperHalfSymbol"
            anchors.fill: parent
            name: control.systemImage
            pointSize: 14
            weight: 2
            color: control.look.foreground
        }
    }
}
