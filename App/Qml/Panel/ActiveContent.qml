import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// The running session's controls: "+15 min" (its tooltip shows also while it is disabled), the
// agent block for agent sessions, and the heat notice.
Column {
    id: active

    property var model
    property var agentModel
    readonly property var view: model ? model.view : ({})

    spacing: 16

    Item {
        visible: !!active.view.extendButton
        width: parent.width
        height: visible ? extendButton.implicitHeight : 0

        CardButton {
            id: extendButton
            objectName: "extendButton"
            width: parent.width
            enabled: active.view.extendButton ? active.view.extendButton.isEnabled : false
            text: active.view.extendButton ? active.view.extendButton.title : ""
            Accessible.name: text
            Accessible.description: active.view.extendButton ? active.view.extendButton.help : ""
            onClicked: active.model.extend()
        }
        // A disabled button takes no hover, so the help follows the pointer over its place.
        HoverHandler {
            id: extendHover
        }
        HelpTip {
            objectName: "extendHelp"
            visible: extendHover.hovered && text.length > 0
            text: active.view.extendButton ? active.view.extendButton.help : ""
        }
    }

    AgentActiveView {
        visible: !!active.view.showsAgentContent
        width: parent.width
        model: active.agentModel
    }

    NoticeCard {
        objectName: "heatNotice"
        visible: !!active.view.heatNotice
        width: parent.width
        notice: active.view.heatNotice || ({})
    }
}
