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

    spacing: 16

    CardSurface {
        objectName: "forcedActionBanner"
        visible: !!idle.view.forcedActionBanner
        darkAppearance: true
        width: parent.width
        implicitHeight: forcedColumn.implicitHeight + 2 * padding

        Column {
            id: forcedColumn
            width: parent.width
            spacing: 12

            NoticeCardContent {
                width: parent.width
                notice: idle.view.forcedActionBanner || ({})
            }
            Item {
                width: parent.width
                height: cancelButton.implicitHeight

                ActionButton {
                    id: cancelButton
                    objectName: "cancelForcedActionButton"
                    x: 32
                    width: parent.width - x
                    darkAppearance: true
                    kind: ActionButton.Kind.Primary
                    isCompact: true
                    text: idle.view.forcedActionBanner ? idle.view.forcedActionBanner.cancelTitle || "" : ""
                    Accessible.name: text
                    onClicked: idle.model.cancelForcedAction()
                }
            }
        }
    }

    NoticeCard {
        objectName: "endBanner"
        visible: !!idle.view.endBanner
        width: parent.width
        notice: idle.view.endBanner || ({})
        dismissLabel: idle.view.endBanner ? idle.view.endBanner.dismissLabel || "" : ""
        dismissButtonName: "dismissEndBannerButton"
        onDismissed: idle.model.dismissEndBanner()
    }

    ModePicker {
        objectName: "modePicker"
        width: parent.width
        selection: idle.view.selectedMode
        options: (idle.view.modeTitles || []).map((title, index) => ({ "value": index, "title": title }))
        onSelectionWritten: value => idle.model.selectMode(value)
    }

    Column {
        objectName: "unlimitedBlock"
        visible: idle.view.modeBlock === "unlimited"
        width: parent.width
        topPadding: 8
        bottomPadding: 8
        spacing: 8

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 34
            name: idle.view.unlimitedSymbol || ""
            pointSize: 34
            weight: 2
            color: DS.immersive.ivory
            Accessible.ignored: true
        }
        Text {
            objectName: "unlimitedLine"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            textFormat: Text.PlainText
            text: idle.view.unlimitedText || ""
            font: DS.typo.caption
            color: DS.immersive.ivoryMuted
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    AgentIdleView {
        visible: idle.view.modeBlock === "agent"
        width: parent.width
        model: idle.agentModel
    }
}
