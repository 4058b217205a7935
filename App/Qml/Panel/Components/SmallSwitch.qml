import QtQuick
import Tarnel.DesignSystem

// A switch of the small control size. It shows its owner's state and never changes it itself: a
// click, Space or a reader's toggle only asks for the flip (`flipRequested`), and the switch shows
// `isOn` whatever the owner decides. So each flip is one change of state, the owner's, and a
// screen reader hears it once, the right way round; a refused flip changes nothing.
Item {
    id: control

    property bool isOn: false
    property bool darkAppearance: DS.dark
    readonly property bool checked: isOn
    readonly property bool hovered: pointer.containsMouse

    signal flipRequested(bool isOn)

    function flip() {
        if (enabled)
            flipRequested(!isOn)
    }

    activeFocusOnTab: true
    implicitWidth: 32
    implicitHeight: 18

    Accessible.role: Accessible.CheckBox
    Accessible.focusable: true
    Accessible.checkable: true
    // After `checked`, which Qt Quick reads too when it tells a reader of the change.
    Accessible.checked: control.checked
    Accessible.onToggleAction: flip()
    Accessible.onPressAction: flip()

    // Once per press: a held key repeats only its press.
    Keys.onSpacePressed: event => {
        if (!event.isAutoRepeat)
            control.flip()
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        onClicked: control.flip()
    }

    Rectangle {
        objectName: "switchTrack"
        width: control.width
        height: control.height
        radius: height / 2
        color: control.checked ? DS.paletteFor(control.darkAppearance).accent
                               : DS.paletteFor(control.darkAppearance).labelTertiary
        opacity: control.enabled ? 1 : 0.5

        Behavior on color {
            ColorAnimation { duration: DS.motion.micro.duration; easing: DS.motion.micro.easing }
        }

        Rectangle {
            objectName: "switchKnob"
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: "white"

            Behavior on x {
                enabled: !DS.reduceMotion
                NumberAnimation { duration: DS.motion.micro.duration; easing: DS.motion.micro.easing }
            }
        }
    }

    FocusRing {
        radius: control.height / 2
        darkAppearance: control.darkAppearance
    }
}
