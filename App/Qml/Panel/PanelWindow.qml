import QtQuick
import QtQuick.Window
import Tarnel.DesignSystem
import Tarnel.Panel

// The panel's window: transparent margins that hold the card's outer shadow, and the panel
// inside them. The window draws nothing of its own. Every opening replays the entrance from the
// hidden state (a fade, and a slide of 4 down unless motion is reduced); a hiding fades out and
// then says so, so that the controller takes the window off the screen only if no opening came in
// between.
Window {
    id: window

    objectName: "panelWindow"

    property PanelViewModels models
    // The margins around the card that hold its shadow, set by the window's owner. Without a
    // compositor nothing outside the panel can be drawn, so there are none.
    property real leftMargin: 0
    property real topMargin: 0
    property real rightMargin: 0
    property real bottomMargin: 0
    // 0 hidden, 1 shown; the entrance and the exit animate it.
    property real presence: 0
    // The entrance's own clock, from 0 to 1 at an even pace; `presence` follows it along the
    // entrance's curve, so that the entrance can begin part of the way in.
    property real entranceProgress: 0
    property MotionToken entranceMotion: null
    // One frame at the usual 60 a second, in milliseconds.
    readonly property int frameTime: 16
    // Without a compositor the panel neither fades nor slides (see PanelPresentation): it comes
    // and goes at once rather than standing still for the time of a movement nobody sees.
    readonly property bool moves: presentation.translucent
    readonly property real panelWidth: 340
    // In whole units: the card's lower edge lies on the pixel grid, and the outer shadow's blur,
    // made once the application has started, fits a panel of any such height.
    readonly property real panelHeight: Math.ceil(content.implicitHeight)

    signal exitFinished
    signal cancelRequested

    width: panelWidth + leftMargin + rightMargin
    height: panelHeight + topMargin + bottomMargin
    color: "transparent"
    title: content.panelModel ? content.panelModel.view.wordmarkLabel : ""

    function present() {
        const motion = toFirstFrame()
        if (motion) {
            entranceMotion = motion
            entrance.duration = motion.duration - window.frameTime
            entrance.from = entranceProgress
            entrance.restart()
        }
    }

    // Sets the panel as the first frame of an opening shows it: the entrance already a frame in,
    // or the whole panel where it does not move. Also called on the hidden window, so that the
    // next opening's first frame is drawn ahead. The entrance's motion, where there is one.
    function toFirstFrame() {
        exit.stop()
        entrance.stop()
        entranceMotion = null
        // Only in a shown window: while the application has no focused window, Qt Quick gives
        // the focus at once, and a screen reader would speak the hidden panel's button over the
        // window the user went to. Every opening calls this once shown.
        if (window.visible)
            content.focusPrimaryAction()
        const motion = DS.motion.resolved(DS.motion.panelIn, DS.reduceMotion)
        if (!window.moves || motion.duration <= window.frameTime) {
            presence = 1
            return null
        }
        // Begun at nothing, the first frame would show nothing, and the panel would appear a
        // frame later than it is drawn.
        entranceProgress = window.frameTime / motion.duration
        presence = motion.valueAt(entranceProgress)
        return motion
    }

    function dismiss() {
        entrance.stop()
        entranceMotion = null
        const motion = DS.motion.resolved(DS.motion.panelOut, DS.reduceMotion)
        exit.duration = window.moves ? motion.duration : 0
        exit.easing = motion.easing
        exit.restart()
    }

    onEntranceProgressChanged: {
        if (entranceMotion) {
            presence = entranceMotion.valueAt(entranceProgress)
        }
    }

    NumberAnimation {
        id: entrance
        target: window
        property: "entranceProgress"
        to: 1
    }

    NumberAnimation {
        id: exit
        target: window
        property: "presence"
        to: 0
        onFinished: window.exitFinished()
    }

    // The clocks, countdowns and relative times of the views move on once a second while the
    // panel is open, and never while it is hidden.
    Timer {
        interval: 1000
        repeat: true
        running: window.visible && !!window.models
        onTriggered: {
            content.panelModel.refresh()
            content.idleModel.refresh()
            content.heroModel.refresh()
            content.activeModel.refresh()
            content.agentActiveModel.refresh()
        }
    }

    FocusScope {
        objectName: "panelRoot"
        anchors.fill: parent
        focus: true

        Keys.onEscapePressed: window.cancelRequested()

        PanelPresentation {
            id: presentation
            anchors.fill: parent
            presence: window.presence
            leftMargin: window.leftMargin
            topMargin: window.topMargin
            rightMargin: window.rightMargin
            bottomMargin: window.bottomMargin
            panelWidth: window.panelWidth
            panelHeight: window.panelHeight

            PanelContent {
                id: content
                width: window.panelWidth
                focus: true
                panelModel: window.models ? window.models.panelModel : null
                idleModel: window.models ? window.models.idleModel : null
                heroModel: window.models ? window.models.heroModel : null
                activeModel: window.models ? window.models.activeModel : null
                agentIdleModel: window.models ? window.models.agentIdleModel : null
                agentActiveModel: window.models ? window.models.agentActiveModel : null
                optionsModel: window.models ? window.models.optionsModel : null
            }
        }
    }
}
