import QtQuick
import Tarnel.DesignSystem

// A grouped block of content: 12 points of padding on a rounded surfaceGroup fill.
Item {
    id: surface

    default property alias content: holder.data
    property bool darkAppearance: DS.dark
    readonly property real padding: 12

    implicitWidth: holder.childrenRect.width + 2 * padding
    implicitHeight: holder.childrenRect.height + 2 * padding

    Rectangle {
        objectName: "cardSurfaceFill"
        anchors.fill: parent
        radius: 12
        color: DS.paletteFor(surface.darkAppearance).surfaceGroup
    }

    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: surface.padding
    }
}
