import QtQuick
import Tarnel.DesignSystem

// Which control holds the keyboard focus: a ring in the accent colour just outside the control's
// shape, its corners concentric with the shape's, shown only while the focus came from the
// keyboard, never after a click. Declared inside the item whose bounds hold the shape, which is
// the control itself unless the focus goes to an item within it (the text of a scrolling area).
// The shape lies `inset` inside those bounds (the pill of a segment, the highlight of an icon
// button); where neighbours touch, a control gives an inset of the ring's reach and the ring stays
// within its bounds.
CornerRect {
    id: ring

    // The item whose focus is shown.
    property Item control: parent
    property real inset: 0
    property real radius: 0
    property real topLeft: radius
    property real topRight: radius
    property real bottomRight: radius
    property real bottomLeft: radius
    property bool darkAppearance: DS.dark
    readonly property real reach: DS.focusRing.reach

    objectName: "focusRing"
    visible: keyboard.fromKeyboard && !!control && control.activeFocus
    // Above the control's own drawing, which a ring inside its bounds lies over.
    z: 1
    x: inset - reach
    y: inset - reach
    width: parent ? parent.width - 2 * (inset - reach) : 0
    height: parent ? parent.height - 2 * (inset - reach) : 0
    topLeftRadius: topLeft + reach
    topRightRadius: topRight + reach
    bottomRightRadius: bottomRight + reach
    bottomLeftRadius: bottomLeft + reach
    strokeWidth: DS.focusRing.width
    color: DS.paletteFor(darkAppearance).accent
    Accessible.ignored: true

    KeyboardFocus {
        id: keyboard
        item: ring.control
    }

    // A control that shrinks while pressed is drawn into a layer of its own bounds for the while:
    // a ring outside them goes into it too, or Space would cut it off.
    Binding {
        target: ring.control === ring.parent ? ring.control.layer : null
        property: "sourceRect"
        value: Qt.rect(ring.x, ring.y, ring.width, ring.height)
        when: ring.visible && ring.inset < ring.reach
    }
}
