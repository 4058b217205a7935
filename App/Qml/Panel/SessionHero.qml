import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel
import Tarnel.Panel.Components

// The large numeral of the card: the setting to start with while idle, the running session's
// clock while active, with the stepper or the progress bar under it. Accessibility sees one
// adjustable element whose value is the spoken form of the numeral.
Column {
    id: hero

    property SessionHeroAdapter model

    // The value block above its control, both centred.
    readonly property bool showsClock: model.style === SessionHeroAdapter.Clock
    readonly property real heroPixelSize: 52

    // The digit cells' name of how the numeral changes.
    function transitionName(transition: int): string {
        switch (transition) {
        case SessionHeroAdapter.CrossFade:
            return "crossFade"
        case SessionHeroAdapter.CountingDown:
            return "countingDown"
        case SessionHeroAdapter.CountingUp:
            return "countingUp"
        }
        return "none"
    }

    spacing: 12
    Component.onCompleted: if (model) model.heroShown()

    Accessible.role: model.isAdjustable ? Accessible.Slider : Accessible.StaticText
    Accessible.name: model.accessibilityLabel
    Accessible.description: model.accessibilityValue
    Accessible.onIncreaseAction: model.increment()
    Accessible.onDecreaseAction: model.decrement()

    Column {
        objectName: "heroValueBlock"
        width: parent.width
        spacing: 4

        Text {
            objectName: "heroLabel"
            visible: hero.model.label.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: hero.model.label
            font: DS.typo.caption
            color: DS.immersive.ivoryMuted
        }

        DigitCellText {
            objectName: "heroValue"
            width: parent.width
            height: hero.heroPixelSize * 1.2
            text: hero.model.value
            font: Qt.font({
                family: DS.typo.value.family,
                pixelSize: hero.heroPixelSize,
                weight: Font.DemiBold,
                letterSpacing: hero.showsClock ? -2 : -1.5
            })
            minimumScale: hero.showsClock ? 0.6 : 0.55
            transition: DS.reduceMotion ? "none" : hero.transitionName(hero.model.transition)
            color: DS.immersive.ivory
        }

        Text {
            objectName: "heroDetail"
            visible: hero.model.detail.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: hero.model.detail
            font: DS.typo.caption
            color: DS.immersive.ivoryMuted
        }

        Text {
            objectName: "heroSubtitle"
            visible: hero.model.subtitle.length > 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: hero.model.subtitle
            font: DS.typo.body
            color: DS.immersive.ivoryMuted
            wrapMode: Text.Wrap
        }
    }

    ModeStepper {
        id: stepper
        anchors.horizontalCenter: parent.horizontalCenter
        visible: hero.model.control === SessionHeroAdapter.Stepper
        canDecrement: hero.model.canDecrement
        canIncrement: hero.model.canIncrement
        decrementLabel: hero.model.decrementLabel
        incrementLabel: hero.model.incrementLabel
        onDecrementRequested: hero.model.decrement()
        onIncrementRequested: hero.model.increment()
    }

    // Two capsules: the track, and the fill at the remaining fraction, never under 4 wide.
    Rectangle {
        objectName: "heroProgress"
        visible: hero.model.control === SessionHeroAdapter.Progress
        width: parent.width
        height: 4
        radius: 2
        color: DS.immersive.track
        Accessible.ignored: true

        Rectangle {
            width: Math.max(4, parent.width * Math.max(0, Math.min(1, hero.model.remainingFraction)))
            height: parent.height
            radius: 2
            color: DS.immersive.ivory
            Behavior on width {
                enabled: !DS.reduceMotion
                NumberAnimation { duration: DS.motion.micro.duration; easing: DS.motion.micro.easing }
            }
        }
    }
}
