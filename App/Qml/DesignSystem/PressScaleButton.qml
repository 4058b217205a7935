import QtQuick
import QtQuick.Templates as T
import Tarnel.DesignSystem

// A button that only shrinks while pressed (not under reduce motion); its content is drawn by
// whoever uses it, whose animated colours call `scalingLayer.remake()` when they stop.
T.AbstractButton {
    id: control

    property real pressedScale: 1

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    scale: pressed && enabled && !DS.reduceMotion ? pressedScale : 1
    readonly property ScalingLayer scalingLayer: ScalingLayer { scale: control.scale }
    layer.enabled: scalingLayer.enabled
    layer.smooth: true

    // A screen reader's press is a click; Qt's own answer to it does nothing for these buttons.
    Accessible.onPressAction: if (enabled) clicked()
    ReturnPresses {
        button: control
    }

    Behavior on scale {
        NumberAnimation {
            duration: DS.motion.micro.duration
            easing: DS.motion.micro.easing
        }
    }
}
