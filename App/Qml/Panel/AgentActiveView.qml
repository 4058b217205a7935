import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// The running agent session's block: one row per agent session with its folder and status, the
// phase line, and the finishing card with its two choices.
Column {
    id: agentActive

    property var model
    readonly property var view: model ? model.view : ({})

    spacing: 10

    Repeater {
        model: agentActive.view.sessions || []
        delegate: Column {
            required property var modelData
            objectName: "agentSessionRow"
            width: agentActive.width
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData.name + (modelData.folderName ? ", " + modelData.folderName : "")
                             + ", " + modelData.status
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: modelData.name
                font: DS.typo.label
                color: DS.paletteFor(true).labelPrimary
                elide: Text.ElideRight
            }
            Text {
                objectName: "agentFolderName"
                visible: !!modelData.folderName
                width: parent.width
                textFormat: Text.PlainText
                text: modelData.folderName || ""
                font: DS.typo.caption
                color: DS.paletteFor(true).textSecondary
                elide: Text.ElideMiddle
            }
            Text {
                width: parent.width
                textFormat: Text.PlainText
                text: modelData.status
                font: modelData.isStatusEmphasized ? DS.typo.label : DS.typo.caption
                color: modelData.isStatusEmphasized ? DS.paletteFor(true).statusWarning : DS.paletteFor(true).textSecondary
            }
        }
    }

    InfoLine {

        darkAppearance: true
        visible: !!agentActive.view.phaseLine
        width: parent.width
        systemImage: agentActive.view.phaseLine ? agentActive.view.phaseLine.systemImage : ""
        text: agentActive.view.phaseLine ? agentActive.view.phaseLine.text : ""
    }

    Column {
        objectName: "finishingCard"
        visible: !!agentActive.view.finishingCard
        width: parent.width
        spacing: 8
        readonly property var card: agentActive.view.finishingCard || ({})

        NoticeCard {
            width: parent.width
            notice: parent.card
        }
        Row {
            spacing: 8
            ActionButton {
                darkAppearance: true
                objectName: "stayAwakeButton"
                kind: ActionButton.Kind.Primary
                isCompact: true
                text: parent.parent.card.stayAwakeTitle || ""
                Accessible.name: text
                onClicked: agentActive.model.stayAwake()
            }
            ActionButton {
                darkAppearance: true
                objectName: "skipForcedActionButton"
                visible: !!parent.parent.card.skipTitle
                kind: ActionButton.Kind.Secondary
                isCompact: true
                text: parent.parent.card.skipTitle || ""
                Accessible.name: text
                Accessible.description: parent.parent.card.skipHelp || ""
                onClicked: agentActive.model.skipForcedAction()
            }
        }
    }
}
