import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel

// The panel's content fed with the view values a scene gives, one map per view model, in the
// form the view models hand to QML. The operations do nothing: a snapshot only looks.
Item {
    id: root

    property var panel: ({})
    property var idle: ({})
    property var hero: ({})
    property var active: ({})
    property var agentIdle: ({})
    property var agentActive: ({})
    property var options: null
    // A stage of the entrance or exit, from 0 hidden to 1 shown.
    property real presence: 1

    width: presentation.implicitWidth
    height: presentation.implicitHeight

    PanelPresentation {
        id: presentation
        anchors.fill: parent
        presence: root.presence
        margin: 10
        panelHeight: content.implicitHeight

        PanelContent {
            id: content
            width: 340
            panelModel: QtObject {
                readonly property var view: root.panel
                function pressPrimary() {}
                function openSettings() {}
            }
            idleModel: QtObject {
                readonly property var view: root.idle
                function selectMode(index) {}
                function dismissEndBanner() {}
                function cancelForcedAction() {}
            }
            heroModel: QtObject {
                readonly property var view: root.hero
                function heroShown() {}
                function increment() {}
                function decrement() {}
            }
            activeModel: QtObject {
                readonly property var view: root.active
                function extend() {}
            }
            agentIdleModel: QtObject {
                readonly property var view: root.agentIdle
                function selectEndAction(index) {}
            }
            agentActiveModel: QtObject {
                readonly property var view: root.agentActive
                function stayAwake() {}
                function skipForcedAction() {}
            }
            optionsModel: root.options === null ? null : optionsObject

            QtObject {
                id: optionsObject
                readonly property var view: root.options
                function setClosedLid(isOn) {}
                function setKeepsDisplayAwake(isOn) {}
                function pressClosedLidButton() {}
            }
        }
    }
}
