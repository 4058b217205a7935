import QtQuick
import Tarnel.DesignSystem

// The round translucent icon button of the panel card (its settings button).
PressScaleButton {
    id: control

    property string systemImage
    property string label
    property real size: 32
    readonly property controlLook look: DS.glassIconButtonLook(hovered, pressed,
                                                               DS.reduceMotion)

    pressedScale: 0.94
    implicitWidth: size
    implicitHeight: size
    containmentMask: QtObject {
        function contains(point: point): bool {
            const r = control.size / 2
            const dx = point.x - r
            const dy = point.y - r
            return dx * dx + dy * dy <= r * r
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: label

    HelpTip {
        visible: control.hovered && control.label.length > 0
        text: control.label
    }

    FocusRing {
        radius: control.size / 2
        darkAppearance: true
    }

    contentItem: Item {
        Rectangle {
            objectName: "glassCircle"
            anchors.fill: parent
            radius: width / 2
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
            anchors.fill: parent
            name: control.systemImage
            pointSize: control.size * 0.38
            weight: 2
            color: control.look.foreground
        }
    }
}
