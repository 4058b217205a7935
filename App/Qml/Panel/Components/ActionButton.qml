import QtQuick
import QtQuick.Templates as T
import Tarnel.DesignSystem

// The text button of the settings pages, the first-run window, the closed-lid card and the agent
// views, in three emphasis levels. It takes all the width it is given.
T.Button {
    id: control

    // An ActionButtonKinds.Kind.
    property int kind: ActionButtonKinds.Secondary
    property bool isCompact: false
    property bool darkAppearance: DS.dark
    readonly property controlLook look: DS.actionButtonLook(kind, enabled, hovered, pressed,
                                                            DS.reduceMotion, darkAppearance)

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    font: DS.typo.label
    leftPadding: 12
    rightPadding: 12
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: isCompact ? 32 : 36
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
        darkAppearance: control.darkAppearance
    }

    contentItem: Text {
        objectName: "actionButtonLabel"
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.look.foreground
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter

        Behavior on color {
            ColorAnimation {
                duration: DS.motion.micro.duration
                easing: DS.motion.micro.easing
                onRunningChanged: if (!running) control.scalingLayer.remake()
            }
        }
    }

    background: Rectangle {
        objectName: "actionButtonFill"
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
            objectName: "actionButtonOverlay"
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
