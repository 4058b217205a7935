import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel
import Tarnel.Panel.Components

// The large numeral of the card: the setting to start with while idle, the running session's
// clock while active, with the stepper or the progress bar under it. Accessibility and the
// keyboard meet the value block as one element, a Tab stop: while idle an adjustable one, named
// by the setting's label and speaking its value, which Up and Down step; while a session runs a
// text speaking the clock. Each is an element of its own, for readers keep an element's role.
Column {
    id: hero

    property SessionHeroAdapter model

    // The value block above its control, both centred.
    readonly property bool showsClock: model.view.style === HeroNumeralStyle.Clock
    readonly property real heroPixelSize: 52

    spacing: 12
    Component.onCompleted: if (model) model.heroShown()

    Item {
        width: parent.width
        height: valueBlock.height

        Column {
            id: valueBlock
            objectName: "heroValueBlock"
            width: parent.width
            spacing: 4

            Text {
                objectName: "heroLabel"
                visible: hero.model.view.label.length > 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: hero.model.view.label
                font: DS.typo.caption
                color: DS.immersive.ivoryMuted
            }

            DigitCellText {
                objectName: "heroValue"
                width: parent.width
                height: hero.heroPixelSize * 1.2
                text: hero.model.view.value
                font: Qt.font({
                    family: DS.typo.value.family,
                    pixelSize: hero.heroPixelSize,
                    weight: Font.DemiBold,
                    letterSpacing: hero.showsClock ? -2 : -1.5
                })
                minimumScale: hero.showsClock ? 0.6 : 0.55
                transition: DS.reduceMotion ? DigitTransition.None : hero.model.view.transition
                color: DS.immersive.ivory
            }

            Text {
                objectName: "heroDetail"
                visible: hero.model.view.detail.length > 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: hero.model.view.detail
                font: DS.typo.caption
                color: DS.immersive.ivoryMuted
            }

            Text {
                objectName: "heroSubtitle"
                visible: hero.model.view.subtitle.length > 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: hero.model.view.subtitle
                font: DS.typo.body
                color: DS.immersive.ivoryMuted
                wrapMode: Text.Wrap
            }
        }

        SpokenElement {
            objectName: "heroSetting"
            anchors.fill: valueBlock
            visible: hero.model.view.isAdjustable
            activeFocusOnTab: true
            kind: SpokenElement.Adjustable
            label: hero.model.view.accessibilityLabel
            spokenValue: hero.model.view.accessibilityValue
            canIncrement: hero.model.view.canIncrement
            canDecrement: hero.model.view.canDecrement
            onIncrementRequested: hero.model.increment()
            onDecrementRequested: hero.model.decrement()

            FocusRing {
                radius: 12
                darkAppearance: true
            }
        }

        SpokenElement {
            objectName: "heroClock"
            anchors.fill: valueBlock
            visible: !hero.model.view.isAdjustable && hero.model.view.accessibilityLabel.length > 0
            activeFocusOnTab: true
            kind: SpokenElement.Text
            label: hero.model.view.accessibilityLabel

            FocusRing {
                radius: 12
                darkAppearance: true
            }
        }
    }

    // Made only for a setting to step, which a running session's hero never shows.
    MadeWhenShown {
        anchors.horizontalCenter: parent.horizontalCenter
        shown: hero.model.view.control === HeroControlKind.Stepper

        ModeStepper {
            canDecrement: hero.model.view.canDecrement
            canIncrement: hero.model.view.canIncrement
            decrementLabel: hero.model.view.decrementLabel
            incrementLabel: hero.model.view.incrementLabel
            onDecrementRequested: hero.model.decrement()
            onIncrementRequested: hero.model.increment()
        }
    }

    // Two capsules: the track, and the fill at the remaining fraction, never under 4 wide.
    Rectangle {
        objectName: "heroProgress"
        visible: hero.model.view.control === HeroControlKind.Progress
        width: parent.width
        height: 4
        radius: 2
        color: DS.immersive.track
        Accessible.ignored: true

        Rectangle {
            width: Math.max(4, parent.width * Math.max(0, Math.min(1, hero.model.view.remainingFraction)))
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
