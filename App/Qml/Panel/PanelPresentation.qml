import QtQuick
import Tarnel.DesignSystem

// The panel on its surface inside the transparent margins that hold the outer shadow, at a stage
// of its entrance or exit: `presence` 0 is hidden, 1 shown. While hidden the panel is transparent
// and sits 4 higher, so that it fades and slides down into place; with reduce motion it only fades.
// Without a compositor (no margins) nothing behind the window shows through it: a fade would rise
// from black (the window showing black until a frame has the panel in it), and the slide would
// uncover a black line, so the panel is drawn whole and in place from the first frame.
Item {
    id: presentation

    default property alias content: surface.content
    property real presence: 1
    // The transparent margins around the card; the one above also holds the slide.
    property real leftMargin: 0
    property real topMargin: 0
    property real rightMargin: 0
    property real bottomMargin: 0
    property real panelWidth: 340
    property real panelHeight: 0
    readonly property bool translucent: leftMargin + topMargin + rightMargin + bottomMargin > 0

    implicitWidth: panelWidth + leftMargin + rightMargin
    implicitHeight: panelHeight + topMargin + bottomMargin

    PanelSurface {
        id: surface
        objectName: "panelSurface"
        x: presentation.leftMargin
        y: presentation.topMargin
           - (DS.reduceMotion || !presentation.translucent ? 0 : 4 * (1 - presentation.presence))
        width: presentation.panelWidth
        height: presentation.panelHeight
        showsShadow: presentation.translucent
        opacity: presentation.translucent ? presentation.presence : 1
    }
}
