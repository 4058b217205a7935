import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel
import Tarnel.Panel.Components

// The running session's controls: "+15 min" (its tooltip shows also while it is disabled), the
// agent block for agent sessions, and the heat notice.
Column {
    id: active

    property ActiveContentAdapter model
    property AgentActiveAdapter agentModel

    spacing: 16

    Item {
        visible: active.model.view.hasExtendButton
        width: parent.width
        height: visible ? extendButton.implicitHeight : 0

        CardButton {
            id: extendButton
            objectName: "extendButton"
            width: parent.width
            enabled: active.model.view.isExtendEnabled
            text: active.model.view.extendTitle
            Accessible.name: text
            Accessible.description: active.model.view.extendHelp
            onClicked: active.model.extend()
        }
        // A disabled button takes no hover, so the help follows the pointer over its place.
        HoverHandler {
            id: extendHover
        }
        HelpTip {
            objectName: "extendHelp"
            visible: extendHover.hovered && text.length > 0
            text: active.model.view.extendHelp
        }
    }

    AgentActiveView {
        visible: active.model.view.showsAgentContent
        width: parent.width
        model: active.agentModel
    }

    NoticeCard {
        objectName: "heatNotice"
        visible: active.model.view.hasHeatNotice
        width: parent.width
        notice: active.model.view.heatNotice
    }
}
