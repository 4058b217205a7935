import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// The large numeral of the card: the setting to start with while idle, the running session's
// clock while active, with the stepper or the progress bar under it. Accessibility sees one
// adjustable element whose value is the spoken form of the numeral.
Column {
    id: hero

    property var model
    readonly property var view: model ? model.view : ({})

    spacing: 6
    Component.onCompleted: if (model) model.heroShown()

    Accessible.role: view.isAdjustable ? Accessible.Slider : Accessible.StaticText
    Accessible.name: view.accessibilityLabel || ""
    Accessible.description: view.accessibilityValue || ""
    Accessible.onIncreaseAction: model.increment()
    Accessible.onDecreaseAction: model.decrement()

    Text {
        objectName: "heroLabel"
        visible: !!hero.view.label
        width: parent.width
        textFormat: Text.PlainText
        text: hero.view.label || ""
        font: DS.typo.caption
        color: DS.paletteFor(true).textSecondary
    }

    Row {
        width: parent.width
        spacing: 8

        DigitCellText {
            objectName: "heroValue"
            width: parent.width - (stepper.visible ? stepper.width + 8 : 0)
            height: DS.typo.value.pixelSize * 1.3
            text: hero.view.value || ""
            color: hero.view.style === "clock" ? DS.paletteFor(true).labelPrimary : DS.paletteFor(true).labelPrimary
        }

        ModeStepper {
            id: stepper
            anchors.verticalCenter: parent.verticalCenter
            visible: hero.view.control === "stepper"
            setting: QtObject {
                readonly property bool canDecrement: !!hero.view.canDecrement
                readonly property bool canIncrement: !!hero.view.canIncrement
                function decrement() { hero.model.decrement() }
                function increment() { hero.model.increment() }
            }
        }
    }

    Text {
        objectName: "heroDetail"
        visible: !!hero.view.detail
        width: parent.width
        textFormat: Text.PlainText
        text: hero.view.detail || ""
        font: DS.typo.body
        color: DS.paletteFor(true).textSecondary
    }

    Rectangle {
        objectName: "heroProgress"
        visible: hero.view.control === "progress"
        width: parent.width
        height: 4
        radius: 2
        color: DS.paletteFor(true).surfaceControl

        Rectangle {
            width: parent.width * Math.max(0, Math.min(1, hero.view.remainingFraction || 0))
            height: parent.height
            radius: 2
            color: DS.paletteFor(true).statusActive
        }
    }

    Text {
        objectName: "heroSubtitle"
        visible: !!hero.view.subtitle
        width: parent.width
        textFormat: Text.PlainText
        text: hero.view.subtitle || ""
        font: DS.typo.caption
        color: DS.paletteFor(true).textSecondary
        wrapMode: Text.Wrap
    }
}
