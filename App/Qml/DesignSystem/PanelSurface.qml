import QtQuick
import Tarnel.DesignSystem

// The panel as a whole: its background in a rounded rectangle of radius 24 and the outer shadow,
// which is drawn only outside that shape and never takes clicks. The content is clipped to the
// same shape by its owner.
Item {
    id: surface

    default property alias content: holder.data
    property bool darkAppearance: DS.dark
    // Without a compositor the window cannot show anything outside the panel.
    property bool showsShadow: true
    readonly property real radius: 24

    SoftShadow {
        objectName: "panelOuterShadow"
        visible: surface.showsShadow
        anchors.fill: parent
        anchors.margins: -margin
        margin: 40
        cornerRadius: surface.radius
        shapeInset: 1
        punchOut: true
        shadows: DS.level3.shadows
        enabled: false
        Accessible.ignored: true
    }

    Rectangle {
        objectName: "panelBackground"
        anchors.fill: parent
        radius: surface.radius
        color: DS.paletteFor(surface.darkAppearance).panelBackground
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
