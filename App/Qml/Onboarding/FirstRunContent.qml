import QtQuick
import Tarnel.DesignSystem
import Tarnel.Onboarding

// The first-run window's content: the step dots over the current step. A new step replaces the
// old one by sliding in from the right while the old one slides out to the left, or by a plain
// fade under reduce motion. Return presses the focused button, and the step's primary one while
// none has the focus.
FocusScope {
    id: root

    // The current step as the adapter hands it over.
    property firstRunStep view
    // Receives `press(action)`.
    property FirstRunSteps actions
    property int shownStep: -1
    // The step sliding out while a new one slides in.
    property firstRunStep leavingContent
    property bool isLeaving: false
    readonly property MotionToken motion: DS.motion.resolved(DS.motion.morph, DS.reduceMotion)
    readonly property real slide: DS.reduceMotion ? 0 : 12
    readonly property real padding: 32
    readonly property real stepTop: padding + dots.height + 24

    function press(action: int) {
        if (actions)
            actions.press(action)
    }

    // The window opens with the keyboard on the step's primary button.
    function focusStep() {
        current.focusPrimary()
    }

    function pressPrimary() {
        const buttons = view.buttons
        for (let index = 0; index < buttons.length; ++index) {
            if (buttons[index].isPrimary) {
                press(buttons[index].action)
                return
            }
        }
    }

    // A change within the step (the login item, the closed-lid status) shows at once; only a
    // new step is animated.
    function followStep() {
        if (view.stepIndex === shownStep)
            return
        if (shownStep >= 0) {
            leavingContent = current.content
            isLeaving = true
            stepChange.restart()
        }
        shownStep = view.stepIndex
        current.content = view
    }

    width: 460
    implicitWidth: 460
    implicitHeight: Math.max(390, stepTop + current.implicitHeight + padding)
    height: implicitHeight
    focus: true

    onViewChanged: {
        followStep()
        if (view.stepIndex === shownStep)
            current.content = view
    }
    Component.onCompleted: followStep()

    Keys.onReturnPressed: pressPrimary()
    Keys.onEnterPressed: pressPrimary()

    StepDots {
        id: dots
        objectName: "stepDots"
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.padding
        current: root.view.stepIndex
        count: root.view.stepCount
        label: root.view.stepLabel
    }

    StepLayout {
        id: leaving
        objectName: "leavingStep"
        visible: root.isLeaving
        x: root.padding
        y: root.stepTop
        width: root.width - 2 * root.padding
        height: root.height - root.stepTop - root.padding
        content: root.leavingContent
        acceptsInput: false
    }

    StepLayout {
        id: current
        objectName: "currentStep"
        x: root.padding
        y: root.stepTop
        width: root.width - 2 * root.padding
        height: root.height - root.stepTop - root.padding
        onPressed: action => root.press(action)
    }

    ParallelAnimation {
        id: stepChange
        onStopped: root.isLeaving = false

        NumberAnimation {
            target: current; property: "opacity"; from: 0; to: 1
            duration: root.motion.duration; easing: root.motion.easing
        }
        NumberAnimation {
            target: current; property: "x"
            from: root.padding + root.slide; to: root.padding
            duration: root.motion.duration; easing: root.motion.easing
        }
        NumberAnimation {
            target: leaving; property: "opacity"; from: 1; to: 0
            duration: root.motion.duration; easing: root.motion.easing
        }
        NumberAnimation {
            target: leaving; property: "x"
            from: root.padding; to: root.padding - root.slide
            duration: root.motion.duration; easing: root.motion.easing
        }
    }
}
