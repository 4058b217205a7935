import QtQuick
import QtQuick.Templates as T
import Tarnel.DesignSystem

// The minus or plus square of the value stepper; it repeats while held and stops once its owner
// disables it. The pointer's only: the keyboard and readers step the stepper as a whole.
T.AbstractButton {
    id: control

    property string systemImage
    property string label
    property bool isEnabled: true
    property bool darkAppearance: DS.dark
    readonly property controlLook look: DS.stepButtonLook(enabled, hovered, darkAppearance)

    enabled: isEnabled
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    autoRepeat: true
    implicitWidth: 32
    implicitHeight: 32

    Accessible.ignored: true

    contentItem: Item {
        Rectangle {
            objectName: "stepButtonFill"
            anchors.fill: parent
            radius: 6
            color: control.look.fill

            Behavior on color {
                ColorAnimation { duration: DS.motion.micro.duration; easing: DS.motion.micro.easing }
            }
        }

        SymbolIcon {
            objectName: "stepButtonSymbol"
            anchors.fill: parent
            name: control.systemImage
            pointSize: 11
            weight: 2
            color: control.look.foreground
        }
    }
}
