import QtQuick
import Tarnel.DesignSystem

// The status item on a stretch of tray, light or dark as the scene's appearance: the mark as the
// tray item publishes it at the sizes hosts draw (22 px, and 44 px on dense screens), and the
// remaining time beside it, all from the status item's view model built on the scene's model
// (`statusItem`).
Rectangle {
    readonly property string mark: "image://statusIcon/" + (statusItem.view.isActive ? "active" : "idle")
                                   + (DS.dark ? "/dark/" : "/light/")

    // A light tray as Plasma's and XFCE's default panels, a dark one as GNOME's top bar.
    color: DS.dark ? "#1d1d1d" : "#eff0f1"
    width: row.implicitWidth + 24
    height: 60

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 12

        Image {
            objectName: "statusIconSmall"
            anchors.verticalCenter: parent.verticalCenter
            source: mark + 22
        }
        Image {
            objectName: "statusIconLarge"
            anchors.verticalCenter: parent.verticalCenter
            source: mark + 44
        }
        Text {
            objectName: "statusTitle"
            anchors.verticalCenter: parent.verticalCenter
            visible: text.length > 0
            text: statusItem.view.title
            font: DS.typo.body
            color: DS.dark ? "#ffffff" : "#232629"
        }
    }
}
