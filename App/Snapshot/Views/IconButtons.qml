import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// The notice dismiss button.
Rectangle {
    width: 120
    height: 64
    color: DS.palette.panelBackground

    Row {
        anchors.centerIn: parent
        spacing: 8
        IconButton { objectName: "dismissButton"; systemImage: "xmark"; label: "Dismiss" }
        IconButton { objectName: "infoButton"; systemImage: "info.circle"; label: "About" }
    }
}
