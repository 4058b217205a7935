import QtQuick
import Tarnel.DesignSystem

// The panel card's animated background: a diagonal gradient and a blurred glow beyond the
// top-trailing corner, both moving continuously between the idle and the active palette. The
// glow breathes unless reduce motion was on when the backdrop appeared. Both are drawn inside the
// card's rounded shape (`radius`) by themselves, so the card needs no rounded clipping layer, and
// the breathing moves only the glow's opacity: nothing is drawn again for it.
Item {
    id: backdrop

    property bool isActive: false
    // The corners of the card it fills.
    property real radius: 0
    // Not a number until the backdrop has appeared; the session state decides the first drawing.
    property real storedProgress: NaN
    property bool breathes: false
    // Where the breath is, moved every frame by its animation (0.6 to 1 and back).
    property real breath: 0.6
    // The breath as the glow shows it. A frame of the glow is drawn only when one of its pixels
    // would change: the factor moves in steps of one colour level (1/255) of the glow's brightest
    // channel at its current opacity, and between steps nothing in the window changes, so nothing
    // is drawn. The dim idle glow changes a few times a second instead of every frame.
    readonly property real glowFactor: {
        const halo = DS.immersive.haloColour(backdrop.progress)
        const brightest = Math.max(halo.r, halo.g, halo.b)
        const step = 1 / (255 * brightest * (0.1 + 0.45 * Math.max(0, backdrop.progress)))
        return Math.min(1, 0.6 + Math.round((backdrop.breath - 0.6) / step) * step)
    }
    readonly property real progress: isNaN(storedProgress) ? (isActive ? 1 : 0) : storedProgress

    Accessible.ignored: true

    Component.onCompleted: {
        storedProgress = isActive ? 1 : 0
        if (!DS.reduceMotion)
            breathes = true
    }

    onIsActiveChanged: {
        if (isNaN(storedProgress))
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
    // Qt 6.4's qmllint takes the start value for a binding the animation would fight.
    SequentialAnimation on breath { // qmllint disable property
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

    DiagonalGradientRect {
        objectName: "cardGradient"
        anchors.fill: parent
        radius: backdrop.radius
        colors: [DS.immersive.gradientStop(0, backdrop.progress),
                 DS.immersive.gradientStop(1, backdrop.progress),
                 DS.immersive.gradientStop(2, backdrop.progress)]
    }

    SoftShadow {
        objectName: "cardHalo"
        readonly property real diameter: 220
        readonly property real reach: 140
        x: backdrop.width - diameter + 40 - reach
        y: -110 - reach
        width: diameter + 2 * reach
        height: diameter + 2 * reach
        margin: reach
        cornerRadius: diameter / 2
        color: DS.immersive.haloColour(backdrop.progress)
        shadows: [{ "opacity": 1, "blur": 70, "x": 0, "y": 0 }]
        clipRect: Qt.rect(diameter - 40 + reach - backdrop.width, 110 + reach, backdrop.width,
                          backdrop.height)
        clipRadius: backdrop.radius
        opacity: (0.1 + 0.45 * backdrop.progress) * backdrop.glowFactor
    }
}
