import QtQuick
import QtQuick.Window
import Tarnel.DesignSystem

// The panel's window until its content lands: the surface alone, at the panel's size.
Window {
    objectName: "panelWindow"
    width: 340
    height: 440
    color: "transparent"
    flags: Qt.Window | Qt.FramelessWindowHint

    PanelSurface {
        objectName: "panelSurface"
        anchors.fill: parent
    }
}
