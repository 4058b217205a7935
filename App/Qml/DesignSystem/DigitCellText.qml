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
    // How a new text replaces the shown one: a `DigitTransition`.
    property int transition: DigitTransition.None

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
            // By position, so that a cell stays while its character changes and can animate it.
            model: root.text.length

            Item {
                id: cell

                required property int index
                readonly property string character: root.text.charAt(index)
                property string shownCharacter: character
                property string leavingCharacter: ""
                // 0 when the change starts, 1 when the new character is in place.
                property real progress: 1
                readonly property real rollDirection: root.transition === DigitTransition.CountingDown ? -1
                                                      : root.transition === DigitTransition.CountingUp ? 1 : 0
                readonly property real rollDistance: height * 0.6

                width: root.isDigit(shownCharacter) ? root.cellWidth : incoming.implicitWidth
                height: incoming.implicitHeight
                // A rolling character slides in from and out to a neighbouring line; only the
                // part inside its own line shows, never over the text above or below.
                clip: true

                // The cell's index arrives after it is made; that first character is not a change.
                property bool isSettled: false
                Component.onCompleted: {
                    shownCharacter = character
                    isSettled = true
                }

                onCharacterChanged: {
                    if (!isSettled || root.transition === DigitTransition.None || character === shownCharacter) {
                        shownCharacter = character
                        return
                    }
                    leavingCharacter = shownCharacter
                    shownCharacter = character
                    roll.restart()
                }

                NumberAnimation {
                    id: roll
                    target: cell
                    property: "progress"
                    from: 0
                    to: 1
                    duration: DS.motion.micro.duration
                    easing: DS.motion.micro.easing
                }

                Text {
                    id: incoming
                    width: parent.width
                    y: (1 - cell.progress) * cell.rollDirection * cell.rollDistance
                    opacity: cell.progress
                    horizontalAlignment: Text.AlignHCenter
                    text: cell.shownCharacter
                    textFormat: Text.PlainText
                    font: root.font
                    color: root.color
                }
                Text {
                    visible: cell.progress < 1
                    width: parent.width
                    y: -cell.progress * cell.rollDirection * cell.rollDistance
                    opacity: 1 - cell.progress
                    horizontalAlignment: Text.AlignHCenter
                    text: cell.leavingCharacter
                    textFormat: Text.PlainText
                    font: root.font
                    color: root.color
                }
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
