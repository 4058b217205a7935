import QtQuick
import Tarnel.DesignSystem

// An indeterminate spinning progress indicator of the mini size.
Item {
    id: spinner

    property color color: DS.palette.textSecondary
    property int step: 0
    readonly property int spokes: 8

    implicitWidth: 10
    implicitHeight: 10
    Accessible.role: Accessible.ProgressBar

    // Only while on screen: a hidden window would otherwise keep the application waking every frame.
    // Qt 6.4's qmllint takes the start value for a binding the animation would fight.
    NumberAnimation on step { // qmllint disable property
        running: spinner.visible && spinner.Window.window !== null && spinner.Window.window.visible
        from: 0
        to: spinner.spokes
        duration: 800
        loops: Animation.Infinite
    }

    Repeater {
        model: spinner.spokes

        Rectangle {
            id: spoke
            required property int index
            x: spinner.width / 2 - width / 2
            y: 0
            width: 1.5
            height: spinner.height * 0.3
            radius: width / 2
            color: spinner.color
            opacity: 0.25 + 0.75 * (((index - spinner.step) % spinner.spokes + spinner.spokes)
                                    % spinner.spokes) / spinner.spokes
            transform: Rotation {
                origin.x: 0.75
                origin.y: spinner.height / 2
                angle: spoke.index * 360 / spinner.spokes
            }
        }
    }
}
