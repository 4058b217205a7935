import QtQuick
import Tarnel.DesignSystem

// Where the user is among the steps: one capsule per step, the current one wide and in the accent
// colour. Read as one element ("Step 1 of 2").
Row {
    id: dots

    property int current: 0
    property int count: 0
    property string label
    readonly property MotionToken motion: DS.motion.resolved(DS.motion.morph, DS.reduceMotion)

    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    Repeater {
        model: dots.count

        Rectangle {
            objectName: "stepDot" + index
            required property int index
            readonly property bool isCurrent: index === dots.current
            width: isCurrent ? 20 : 6
            height: 6
            radius: 3
            color: isCurrent ? DS.palette.accent : DS.palette.surfaceControlHover
            Accessible.ignored: true

            Behavior on width {
                NumberAnimation { duration: dots.motion.duration; easing: dots.motion.easing }
            }
            Behavior on color {
                ColorAnimation { duration: dots.motion.duration; easing: dots.motion.easing }
            }
        }
    }
}
