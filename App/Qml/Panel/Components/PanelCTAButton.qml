import QtQuick
import QtQuick.Templates as T
import Tarnel.DesignSystem

// The panel's large start or stop button.
T.Button {
    id: control

    // A PanelCTAKinds.Kind.
    property int kind: PanelCTAKinds.Start
    property bool darkAppearance: DS.dark
    readonly property controlLook look: DS.panelCTALook(kind, enabled, hovered, pressed,
                                                        DS.reduceMotion, darkAppearance)

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    font: DS.systemFont(15, 2)
    padding: 0
    implicitWidth: implicitContentWidth
    implicitHeight: 48
    scale: look.scale
    readonly property ScalingLayer scalingLayer: ScalingLayer { scale: control.scale }
    layer.enabled: scalingLayer.enabled
    layer.smooth: true
    containmentMask: QtObject {
        function contains(point: point): bool {
            return Geometry.roundedRectContains(point, control.width, control.height, 18)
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
        radius: 18
        darkAppearance: control.darkAppearance
    }

    contentItem: Text {
        objectName: "panelCTALabel"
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
        objectName: "panelCTAFill"
        radius: 18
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
            radius: 18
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
