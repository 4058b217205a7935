import QtQuick
import QtQuick.Shapes
import Tarnel.DesignSystem

// The panel card's animated background: a diagonal gradient and a blurred glow beyond the
// top-trailing corner, both moving continuously between the idle and the active palette. The
// glow breathes unless reduce motion was on when the backdrop appeared.
Item {
    id: backdrop

    property bool isActive: false
    // Empty until the backdrop has appeared; the session state decides the first drawing.
    property var storedProgress: undefined
    property bool breathes: false
    property real glowFactor: 0.6
    readonly property real progress: storedProgress === undefined ? (isActive ? 1 : 0)
                                                                  : storedProgress

    Accessible.ignored: true

    Component.onCompleted: {
        storedProgress = isActive ? 1 : 0
        if (!DS.reduceMotion)
            breathes = true
    }

    onIsActiveChanged: {
        if (storedProgress === undefined)
            return
        const change = DS.reduceMotion ? DS.motion.reducedFade : DS.motion.backdropChange
        progressAnimation.duration = change.duration
        progressAnimation.easing = change.easing
        progressAnimation.from = storedProgress
        progressAnimation.to = isActive ? 1 : 0
        progressAnimation.restart()
    }

    NumberAnimation {
        id: progressAnimation
        target: backdrop
        property: "storedProgress"
    }

    // Only while on screen: a hidden window would otherwise keep the application waking every frame.
    SequentialAnimation on glowFactor {
        running: backdrop.breathes && backdrop.visible && backdrop.Window.window !== null
                 && backdrop.Window.window.visible
        loops: Animation.Infinite

        NumberAnimation {
            to: 1
            duration: DS.motion.breath.duration
            easing: DS.motion.breath.easing
        }
        NumberAnimation {
            to: 0.6
            duration: DS.motion.breath.duration
            easing: DS.motion.breath.easing
        }
    }

    Shape {
        objectName: "cardGradient"
        anchors.fill: parent

        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0
                y1: 0
                x2: backdrop.width
                y2: backdrop.height

                GradientStop { position: 0; color: DS.immersive.gradientStop(0, backdrop.progress) }
                GradientStop { position: 0.5; color: DS.immersive.gradientStop(1, backdrop.progress) }
                GradientStop { position: 1; color: DS.immersive.gradientStop(2, backdrop.progress) }
            }
            startX: 0
            startY: 0
            PathLine { x: backdrop.width; y: 0 }
            PathLine { x: backdrop.width; y: backdrop.height }
            PathLine { x: 0; y: backdrop.height }
            PathLine { x: 0; y: 0 }
        }
    }

    SoftShadow {
        objectName: "cardHalo"
        readonly property real diameter: 220
        x: backdrop.width - diameter + 40 - margin
        y: -110 - margin
        width: diameter + 2 * margin
        height: diameter + 2 * margin
        margin: 140
        cornerRadius: diameter / 2
        color: DS.immersive.haloColour(backdrop.progress)
        shadows: [{ "opacity": 1, "blur": 70, "x": 0, "y": 0 }]
        opacity: (0.1 + 0.45 * backdrop.progress) * backdrop.glowFactor
    }
}
