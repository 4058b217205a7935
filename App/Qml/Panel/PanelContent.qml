import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// The panel's content: the header with the wordmark and the settings button, the card (idle
// content or the running session's hero and controls), the options group and the primary action.
// It draws only what the view models give and calls only their operations. Return presses the
// primary action while it is the default action; Escape cancels a pending forced action, and
// otherwise goes on to the panel, which closes.
FocusScope {
    id: panel

    objectName: "panelContent"

    // The view models (PanelViewAdapter, IdleContentAdapter, SessionHeroAdapter,
    // ActiveContentAdapter, AgentIdleAdapter, AgentActiveAdapter, OptionsGroupAdapter).
    property var panelModel
    property var idleModel
    property var heroModel
    property var activeModel
    property var agentIdleModel
    property var agentActiveModel
    property var optionsModel

    readonly property var view: panelModel ? panelModel.view : ({})
    readonly property real contentMargin: 16

    implicitWidth: 360
    implicitHeight: column.implicitHeight + 2 * contentMargin
    focus: true

    Keys.onReturnPressed: event => panel.pressDefault(event)
    Keys.onEnterPressed: event => panel.pressDefault(event)
    Keys.onEscapePressed: event => {
        const idle = panel.idleModel ? panel.idleModel.view : null
        if (panel.view.showsIdleContent && idle && idle.forcedActionBanner) {
            panel.idleModel.cancelForcedAction()
            event.accepted = true
        } else {
            event.accepted = false
        }
    }

    function pressDefault(event) {
        if (view.primaryIsDefault && view.primaryEnabled) {
            panelModel.pressPrimary()
            event.accepted = true
        } else {
            event.accepted = false
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: DS.palette.panelBackground
    }

    Column {
        id: column
        x: panel.contentMargin
        y: panel.contentMargin
        width: panel.width - 2 * panel.contentMargin
        spacing: 12

        Item {
            width: parent.width
            height: settingsButton.implicitHeight

            Text {
                objectName: "wordmark"
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: panel.view.wordmarkLabel || ""
                font: DS.typo.title
                color: DS.palette.labelPrimary
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            IconButton {
                id: settingsButton
                objectName: "settingsButton"
                anchors.right: parent.right
                systemImage: panel.view.settingsSymbol || ""
                label: panel.view.settingsLabel || ""
                Accessible.name: label
                onClicked: panel.panelModel.openSettings()
            }
        }

        RoundedClip {
            objectName: "card"
            width: parent.width
            height: cardColumn.implicitHeight + 24
            radius: 18

            ImmersiveBackdrop {
                anchors.fill: parent
                isActive: !!panel.view.isActive
            }


            Column {
                id: cardColumn
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 12

                IdleContent {
                    objectName: "idleContent"
                    visible: !!panel.view.showsIdleContent
                    width: parent.width
                    model: panel.idleModel
                    agentModel: panel.agentIdleModel
                }
                Loader {
                    // Made anew each time it enters the card, so its numeral starts from the state it shows.
                    active: !!panel.view.showsSessionHero
                    visible: active
                    width: parent.width
                    sourceComponent: SessionHero {
                        objectName: "sessionHero"
                        width: cardColumn.width
                        model: panel.heroModel
                    }
                }
                ActiveContent {
                    objectName: "activeContent"
                    visible: !!panel.view.showsActiveContent
                    width: parent.width
                    model: panel.activeModel
                    agentModel: panel.agentActiveModel
                }
                Text {
                    objectName: "guardrailSummary"
                    visible: !!panel.view.guardrailSummary
                    width: parent.width
                    textFormat: Text.PlainText
                    text: panel.view.guardrailSummary || ""
                    font: DS.typo.caption
                    color: DS.paletteFor(true).textSecondary
                    wrapMode: Text.Wrap
                }
            }
        }

        ClosedLidCard {
            objectName: "optionsGroup"
            visible: !!panel.optionsModel
            width: parent.width
            model: panel.optionsModel
        }

        InfoLine {
            objectName: "startBlocker"
            visible: !!panel.view.startBlocker
            width: parent.width
            systemImage: panel.view.startBlocker ? panel.view.startBlocker.systemImage : ""
            text: panel.view.startBlocker ? panel.view.startBlocker.text : ""
        }

        PanelCTAButton {
            objectName: "primaryButton"
            width: parent.width
            kind: panel.view.primaryKind === "stop" ? PanelCTAButton.Kind.Stop : PanelCTAButton.Kind.Start
            enabled: !!panel.view.primaryEnabled
            text: panel.view.primaryTitle || ""
            Accessible.name: text
            onClicked: panel.panelModel.pressPrimary()
        }
    }
}
