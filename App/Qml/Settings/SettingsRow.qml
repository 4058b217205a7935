import QtQuick
import Tarnel.DesignSystem

// One line of a section: its text at the leading edge, its value (a switch, a stepper, a text) at
// the trailing edge, never closer than 8 to the text, and at least 36 high.
Item {
    id: row
    property string title
    property string valueText
    default property alias value: valueHolder.data

    readonly property int sideMargin: 12
    readonly property int minimumHeight: 36

    width: parent ? parent.width : 0
    implicitHeight: Math.max(minimumHeight, label.implicitHeight, valueLabel.visible ? valueLabel.implicitHeight : 0,
                             valueHolder.childrenRect.height)
    height: visible ? implicitHeight : 0
    Accessible.role: Accessible.Row
    // Title and value are read together.
    Accessible.name: row.valueText.length > 0 ? row.title + ", " + row.valueText : row.title

    Text {
        id: label
        x: row.sideMargin
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(implicitWidth, row.width - 2 * row.sideMargin - 16 - 8
                                    - Math.max(valueHolder.childrenRect.width, valueLabel.visible ? valueLabel.implicitWidth : 0)))
        text: row.title
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: DS.typo.body
        color: DS.palette.labelPrimary
    }
    Text {
        id: valueLabel
        objectName: "rowValue"
        visible: row.valueText.length > 0
        anchors.right: parent.right
        anchors.rightMargin: row.sideMargin
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, row.width / 2)
        horizontalAlignment: Text.AlignRight
        wrapMode: Text.WordWrap
        text: row.valueText
        textFormat: Text.PlainText
        font: DS.typo.body
        color: DS.palette.textSecondary
    }
    Item {
        id: valueHolder
        anchors.right: parent.right
        anchors.rightMargin: row.sideMargin
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
