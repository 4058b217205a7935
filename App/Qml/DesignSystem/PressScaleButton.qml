import QtQuick
import QtQuick.Templates as T
import Tarnel.DesignSystem

// A button that only shrinks while pressed (not under reduce motion); its content is drawn by
// whoever uses it, whose animated colours call `remakeLayer()` when they stop.
T.AbstractButton {
    id: control

    property real pressedScale: 1

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    scale: pressed && enabled && !DS.reduceMotion ? pressedScale : 1
    // Scaled, a rounded rectangle is drawn as corners and edges apart, which meet at fractions of
    // a pixel and leave seams; drawn into a layer first, the whole scales as one image.
    // Qt 6.4's software layer keeps what it drew in its first frames: made while the press's
    // colours still moved, it showed them half way for as long as the button was held. It is made
    // again each time they settle.
    layer.enabled: scale !== 1 && !remakingLayer
    property bool remakingLayer: false
    function remakeLayer() {
        if (layer.enabled) {
            remakingLayer = true
            remakingLayer = false
        }
    }
    layer.smooth: true

    // A screen reader's press is a click; Qt's own answer to it does nothing for these buttons.
    Accessible.onPressAction: if (enabled) clicked()

    Behavior on scale {
        NumberAnimation {
            duration: DS.motion.micro.duration
            easing: DS.motion.micro.easing
        }
    }
}
