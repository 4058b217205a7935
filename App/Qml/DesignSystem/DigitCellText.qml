import QtQuick
import Tarnel.DesignSystem

// One line of text whose digits sit in cells of equal width, so that changing numbers do not
// jiggle (the desktop fonts have no switch for tabular digits). The line is centred; when it is
// wider than the item it shrinks down to `minimumScale` and is then truncated.
Item {
    id: root

    property string text
    property font font: DS.typo.value
    property color color: DS.palette.labelPrimary
    property real minimumScale: 0.8

    readonly property real cellWidth: {
        let widest = 0
        for (let digit = 0; digit <= 9; ++digit)
            widest = Math.max(widest, metrics.advanceWidth(String(digit)))
        return widest
    }
    readonly property real naturalWidth: cells.implicitWidth
    readonly property bool truncates: naturalWidth * minimumScale > width
    readonly property real fitScale: naturalWidth <= width || naturalWidth <= 0
                                     ? 1 : Math.max(minimumScale, width / naturalWidth)

    function isDigit(character) {
        return character >= "0" && character <= "9"
    }

    implicitWidth: naturalWidth
    implicitHeight: metrics.height

    FontMetrics {
        id: metrics
        font: root.font
    }

    Row {
        id: cells
        objectName: "digitCells"
        anchors.centerIn: parent
        visible: !root.truncates
        scale: root.fitScale

        Repeater {
            model: Array.from(root.text)

            Text {
                required property string modelData
                width: root.isDigit(modelData) ? root.cellWidth : implicitWidth
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                textFormat: Text.PlainText
                font: root.font
                color: root.color
            }
        }
    }

    Text {
        objectName: "truncatedText"
        anchors.fill: parent
        visible: root.truncates
        text: root.text
        textFormat: Text.PlainText
        font.family: root.font.family
        font.weight: root.font.weight
        font.pixelSize: Math.round(root.font.pixelSize * root.minimumScale)
        color: root.color
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
    }
}
