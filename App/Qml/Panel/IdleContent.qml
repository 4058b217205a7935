import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// The idle card: the forced-action and end banners, the mode picker and the chosen mode's block.
// The timer and until blocks are the session hero's stepper; the agent block is the agent view.
Column {
    id: idle

    // IdleContentAdapter and AgentIdleAdapter (or objects with the same `view` and operations).
    property var model
    property var agentModel
    readonly property var view: model ? model.view : ({})

    spacing: 12

    function noticeText(notice) {
        return notice ? [notice.title, notice.detail].filter(part => !!part).join("\n") : ""
    }

    Rectangle {
        objectName: "forcedActionBanner"
        visible: !!idle.view.forcedActionBanner
        width: parent.width
        height: visible ? forcedRow.implicitHeight + 20 : 0
        radius: 12
        color: DS.paletteFor(true).surfaceGroup

        Row {
            id: forcedRow
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 10 }
            spacing: 8
            Text {
                width: parent.width - cancelButton.width - 8
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: idle.noticeText(idle.view.forcedActionBanner)
                font: DS.typo.body
                color: DS.paletteFor(true).labelPrimary
                wrapMode: Text.Wrap
            }
            ActionButton {
                darkAppearance: true
                id: cancelButton
                objectName: "cancelForcedActionButton"
                kind: ActionButton.Kind.Primary
                isCompact: true
                text: idle.view.forcedActionBanner ? idle.view.forcedActionBanner.cancelTitle || "" : ""
                Accessible.name: text
                onClicked: idle.model.cancelForcedAction()
            }
        }
    }

    Rectangle {
        objectName: "endBanner"
        visible: !!idle.view.endBanner
        width: parent.width
        height: visible ? endRow.implicitHeight + 20 : 0
        radius: 12
        color: DS.paletteFor(true).surfaceGroup

        Row {
            id: endRow
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 10 }
            spacing: 8
            Text {
                width: parent.width - dismissButton.width - 8
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: idle.noticeText(idle.view.endBanner)
                font: DS.typo.body
                color: DS.paletteFor(true).labelPrimary
                wrapMode: Text.Wrap
            }
            IconButton {
                darkAppearance: true
                id: dismissButton
                objectName: "dismissEndBannerButton"
                systemImage: "xmark"
                label: idle.view.endBanner ? idle.view.endBanner.dismissLabel || "" : ""
                Accessible.name: label
                onClicked: idle.model.dismissEndBanner()
            }
        }
    }

    ModePicker {
        objectName: "modePicker"
        width: parent.width
        selection: idle.view.selectedMode
        options: (idle.view.modeTitles || []).map((title, index) => ({ "value": index, "title": title }))
        onSelectionWritten: value => idle.model.selectMode(value)
    }

    InfoLine {

        darkAppearance: true
        objectName: "unlimitedLine"
        visible: idle.view.modeBlock === "unlimited"
        width: parent.width
        systemImage: idle.view.unlimitedSymbol || ""
        text: idle.view.unlimitedText || ""
    }

    AgentIdleView {
        visible: idle.view.modeBlock === "agent"
        width: parent.width
        model: idle.agentModel
    }
}
