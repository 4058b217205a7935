import QtQuick
import QtQuick.Templates as T
import Tarnel.DesignSystem

// A switch of the small control size. It shows its owner's state: a flip is only asked for
// (`flipRequested`), and the switch goes straight back to `isOn`, which the owner may or may not
// change.
T.Switch {
    id: control

    property bool isOn: false
    property bool darkAppearance: DS.dark

    signal flipRequested(bool isOn)

    checked: isOn
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    implicitWidth: 32
    implicitHeight: 18

    onToggled: {
        const wanted = checked
        checked = Qt.binding(() => control.isOn)
        control.flipRequested(wanted)
    }

    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: isOn
    // A screen reader's toggle or press asks for the flip as a click does; left to Qt, it would
    // set `checked` behind the owner's back and nothing would be stored.
    Accessible.onToggleAction: if (enabled) flipRequested(!isOn)
    Accessible.onPressAction: if (enabled) flipRequested(!isOn)

    indicator: Rectangle {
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

    contentItem: Item {}
}
