import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel

// The panel's content over the view models the panel window makes, built on the scene's model
// (`sceneModels`). Only the stage of the entrance is the scene's own.
Item {
    id: root

    // A stage of the entrance or exit, from 0 hidden to 1 shown.
    property real presence: 1

    width: presentation.implicitWidth
    height: presentation.implicitHeight

    PanelPresentation {
        id: presentation
        anchors.fill: parent
        presence: root.presence
        leftMargin: 10
        topMargin: 10
        rightMargin: 10
        bottomMargin: 10
        panelHeight: content.implicitHeight

        PanelContent {
            id: content
            width: 340
            panelModel: sceneModels.panelModel
            idleModel: sceneModels.idleModel
            heroModel: sceneModels.heroModel
            activeModel: sceneModels.activeModel
            agentIdleModel: sceneModels.agentIdleModel
            agentActiveModel: sceneModels.agentActiveModel
            optionsModel: sceneModels.optionsModel
        }
    }
}
