import QtQuick
import Tarnel.DesignSystem

// One line of a section: its text on the left, its value (a switch, a stepper, a text) on the right.
Item {
    id: row
    property string title
    property string valueText
    default property alias value: valueHolder.data

    width: parent ? parent.width : 0
    implicitHeight: Math.max(32, label.implicitHeight, valueHolder.childrenRect.height)

    Text {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, parent.width - valueHolder.childrenRect.width - 12)
        text: row.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: DS.typo.body
        color: DS.palette.labelPrimary
    }
    Text {
        visible: row.valueText.length > 0
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.valueText
        textFormat: Text.PlainText
        font: DS.typo.body
        color: DS.palette.textSecondary
    }
    Item {
        id: valueHolder
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
