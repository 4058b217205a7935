import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// The options group: the closed-lid card (switch, status detail, checklist and its button) and
// the "Keep Display On" row. Both switches show only the model's state, so a refused switch
// falls back to off by itself.
Column {
    id: options

    property var model
    readonly property var view: model ? model.view : ({})
    readonly property var card: view.closedLid || ({})
    readonly property var detail: card.detail || ({})

    spacing: 8

    ToggleRow {
        objectName: "closedLidRow"
        visible: !!options.card.isPresent
        width: parent.width
        systemImage: options.card.systemImage || ""
        title: options.card.title || ""
        subtitle: options.card.subtitle || null
        isOn: !!options.card.isOn
        isToggleVisible: !!options.card.isToggleVisible
        darkAppearance: true
        Accessible.name: title
        onFlipRequested: isOn => options.model.setClosedLid(isOn)

        Column {
            width: parent ? parent.width : 0
            spacing: 6

            Text {
                objectName: "closedLidDetail"
                visible: !!options.detail.text && options.detail.kind !== "refusalLine"
                width: parent.width
                textFormat: Text.PlainText
                text: options.detail.text || ""
                font: DS.typo.caption
                color: DS.paletteFor(true).textSecondary
                wrapMode: Text.Wrap
            }
            Flow {
                objectName: "closedLidChecklist"
                width: parent.width
                spacing: 6
                Repeater {
                    model: options.detail.checklist || []
                    delegate: InfoLine {
                        darkAppearance: true
                        required property var modelData
                        systemImage: modelData.systemImage
                        text: modelData.title
                        tint: modelData.tint ? DS.paletteFor(true)[modelData.tint] : undefined
                        Accessible.name: modelData.accessibilityLabel
                    }
                }
            }
            Text {
                objectName: "closedLidLidMessage"
                visible: !!options.detail.lidMessage
                width: parent.width
                textFormat: Text.PlainText
                text: options.detail.lidMessage ? options.detail.lidMessage.text : ""
                font: DS.typo.caption
                color: options.detail.lidMessage && options.detail.lidMessage.isReady
                       ? DS.paletteFor(true).statusActive : DS.paletteFor(true).textSecondary
                wrapMode: Text.Wrap
            }
            InfoLine {
                darkAppearance: true
                objectName: "closedLidRefusal"
                visible: !!options.detail.refusal
                width: parent.width
                systemImage: options.detail.refusal ? options.detail.refusal.systemImage : ""
                text: options.detail.refusal ? options.detail.refusal.text : ""
                tint: options.detail.refusal && options.detail.refusal.tint ? DS.paletteFor(true)[options.detail.refusal.tint] : undefined
            }
            ActionButton {
                objectName: "closedLidButton"
                visible: !!options.detail.buttonTitle
                kind: ActionButton.Kind.Primary
                isCompact: true
                text: options.detail.buttonTitle || ""
                Accessible.name: text
                onClicked: options.model.pressClosedLidButton()
            }
        }
    }

    ToggleRow {
        objectName: "displayRow"
        width: parent.width
        systemImage: options.view.display ? options.view.display.systemImage || "" : ""
        title: options.view.display ? options.view.display.title || "" : ""
        isOn: options.view.display ? options.view.display.isOn : false
        darkAppearance: true
        Accessible.name: title
        onFlipRequested: isOn => options.model.setKeepsDisplayAwake(isOn)
    }
}
