import QtQuick
import QtQuick.Window
import Tarnel.DesignSystem
import Tarnel.Panel

// The panel's window: a transparent margin that holds the card's outer shadow, and the panel
// inside it. The window draws nothing of its own. Every opening replays the entrance from the
// hidden state (a fade, and a slide of 4 down unless motion is reduced); a hiding fades out and
// then says so, so that the controller takes the window off the screen only if no opening came in
// between.
Window {
    id: window

    objectName: "panelWindow"

    property PanelViewModels models
    // Without a compositor nothing outside the panel can be drawn, so there is no margin either.
    property real margin: 40
    // 0 hidden, 1 shown; the entrance and the exit animate it.
    property real presence: 0
    // Without a compositor the panel neither fades nor slides (see PanelPresentation): it comes
    // and goes at once rather than standing still for the time of a movement nobody sees.
    readonly property bool moves: margin > 0
    readonly property real panelWidth: 340

    signal exitFinished
    signal cancelRequested

    width: panelWidth + 2 * margin
    height: content.implicitHeight + 2 * margin
    color: "transparent"
    title: content.panelModel ? content.panelModel.view.wordmarkLabel : ""

    function present() {
        exit.stop()
        entrance.stop()
        presence = 0
        content.focusPrimaryAction()
        // Qt 6.4's qmllint takes Qt.callLater, a method, for a property.
        Qt.callLater(window.playEntrance) // qmllint disable type
    }

    function playEntrance() {
        if (exit.running) {
            return
        }
        const motion = DS.motion.resolved(DS.motion.panelIn, DS.reduceMotion)
        entrance.duration = window.moves ? motion.duration : 0
        entrance.easing = motion.easing
        entrance.restart()
    }

    function dismiss() {
        entrance.stop()
        const motion = DS.motion.resolved(DS.motion.panelOut, DS.reduceMotion)
        exit.duration = window.moves ? motion.duration : 0
        exit.easing = motion.easing
        exit.restart()
    }

    NumberAnimation {
        id: entrance
        target: window
        property: "presence"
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
            anchors.fill: parent
            presence: window.presence
            margin: window.margin
            panelWidth: window.panelWidth
            panelHeight: content.implicitHeight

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
