import QtQuick
import QtQuick.Templates as T
import Tarnel.DesignSystem

// The full-width translucent text button of the panel card. Hovering only lightens the glass;
// it darkens only while pressed.
T.Button {
    id: control

    readonly property controlLook look: DS.cardButtonLook(enabled, hovered, pressed,
                                                          DS.reduceMotion)

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    font: DS.typo.title
    leftPadding: 12
    rightPadding: 12
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 40
    scale: look.scale
    readonly property ScalingLayer scalingLayer: ScalingLayer { scale: control.scale }
    layer.enabled: scalingLayer.enabled
    layer.smooth: true
    containmentMask: QtObject {
        function contains(point: point): bool {
            return Geometry.roundedRectContains(point, control.width, control.height, 12)
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: text
    // A screen reader's press is a click; Qt's own answer to it does nothing for these buttons.
    Accessible.onPressAction: if (enabled) clicked()
    ReturnPresses {
        button: control
    }

    Behavior on scale {
        NumberAnimation { duration: DS.motion.micro.duration; easing: DS.motion.micro.easing }
    }

    FocusRing {
        radius: 12
        darkAppearance: true
    }

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.look.foreground
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        objectName: "cardButtonFill"
        radius: 12
        color: control.look.fill

        Behavior on color {
            ColorAnimation {
                duration: DS.motion.micro.duration
                easing: DS.motion.micro.easing
                onRunningChanged: if (!running) control.scalingLayer.remake()
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: "black"
            opacity: control.look.overlay

            Behavior on opacity {
                NumberAnimation {
                    duration: DS.motion.micro.duration
                    easing: DS.motion.micro.easing
                    onRunningChanged: if (!running) control.scalingLayer.remake()
                }
            }
        }
    }
}
