import QtQuick
import Tarnel.DesignSystem

// The panel on its surface inside the transparent margin that holds the outer shadow, at a stage
// of its entrance or exit: `presence` 0 is hidden, 1 shown. While hidden the panel is transparent
// and sits 4 higher, so that it fades and slides down into place; with reduce motion it only fades.
// Without a compositor (no margin) nothing behind the window shows through it: a fade would rise
// from black (the window showing black until a frame has the panel in it), and the slide would
// uncover a black line, so the panel is drawn whole and in place from the first frame.
Item {
    id: presentation

    default property alias content: surface.content
    property real presence: 1
    property real margin: 40
    property real panelWidth: 340
    property real panelHeight: 0
    readonly property bool translucent: margin > 0

    implicitWidth: panelWidth + 2 * margin
    implicitHeight: panelHeight + 2 * margin

    PanelSurface {
        id: surface
        objectName: "panelSurface"
        x: presentation.margin
        y: presentation.margin
           - (DS.reduceMotion || !presentation.translucent ? 0 : 4 * (1 - presentation.presence))
        width: presentation.panelWidth
        height: presentation.panelHeight
        showsShadow: presentation.translucent
        opacity: presentation.translucent ? presentation.presence : 1
    }
}
