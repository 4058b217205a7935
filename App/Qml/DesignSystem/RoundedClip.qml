import QtQuick
import Qt5Compat.GraphicalEffects

// Clips its content to a rounded rectangle (Qt Quick's own clipping is rectangular only). The
// platform's continuous corners are drawn as circular ones.
Item {
    id: rounded

    property real radius: 0
    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent
        layer.enabled: true
        layer.smooth: true
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: holder.width
                height: holder.height
                radius: rounded.radius
            }
        }
    }
}
