import QtQuick

// Whether a control that scales draws through a layer, and the layer made again on demand: the
// control's `layer.enabled` reads `enabled`, and each colour or opacity animation inside the layer
// calls `remake()` when it stops.
// Scaled, a rounded rectangle is drawn as corners and edges apart, which meet at fractions of
// a pixel and leave seams; drawn into a layer first, the whole scales as one image.
// Qt 6.4's software layer keeps what it drew in its first frames: made while the press's
// colours still moved, it showed them half way for as long as the button was held. It is made
// again each time they settle.
QtObject {
    // The control's own scale.
    property real scale: 1
    readonly property bool enabled: scale !== 1 && !remaking
    property bool remaking: false

    // Dropped and made again in one step, so that no frame shows the control scaled without it.
    function remake() {
        if (enabled) {
            remaking = true
            remaking = false
        }
    }
}
