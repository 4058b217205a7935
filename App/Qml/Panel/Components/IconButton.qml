import QtQuick
import QtQuick.Templates as T
import Tarnel.DesignSystem

// A small symbol-only button with a hover highlight (the notices' dismiss button). The whole
// 32-point square takes clicks although the highlight is 28 points wide.
T.AbstractButton {
    id: control

    property string systemImage
    property string label
    property bool darkAppearance: DS.dark
    readonly property controlLook look: DS.iconButtonLook(hovered, darkAppearance)

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    implicitWidth: 32
    implicitHeight: 32

    Accessible.role: Accessible.Button
    Accessible.name: label
    // A screen reader's press is a click; Qt's own answer to it does nothing for these buttons.
    Accessible.onPressAction: if (enabled) clicked()
    ReturnPresses {
        button: control
    }

    HelpTip {
        visible: control.hovered && control.label.length > 0
        text: control.label
    }

    // Around the highlight, which is 2 inside the button's square.
    FocusRing {
        inset: 2
        radius: 6
        darkAppearance: control.darkAppearance
    }

    contentItem: Item {
        Rectangle {
            objectName: "iconButtonHighlight"
            anchors.centerIn: parent
            width: 28
            height: 28
            radius: 6
            color: control.look.fill

            Behavior on color {
                ColorAnimation { duration: DS.motion.micro.duration; easing: DS.motion.micro.easing }
            }
        }

        SymbolIcon {
            objectName: "iconButtonSymbol"
            anchors.centerIn: parent
            width: 28
            height: 28
            name: control.systemImage
            pointSize: 13
            weight: 1
            color: control.look.foreground
        }
    }
}
