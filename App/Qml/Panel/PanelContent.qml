import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel
import Tarnel.Panel.Components

// The panel's content: the header with the wordmark and the settings button, the card (idle
// content or the running session's hero and controls), the options group and the primary action.
// It draws only what the view models give and calls only their operations. Return presses the
// focused button, and elsewhere the primary action while it is the default action; Escape cancels
// a pending forced action, and otherwise goes on to the panel, which closes. A session's start or
// end, wherever it came from, is told to a screen reader while the panel has the keyboard.
FocusScope {
    id: panel

    objectName: "panelContent"

    property PanelViewAdapter panelModel
    property IdleContentAdapter idleModel
    property SessionHeroAdapter heroModel
    property ActiveContentAdapter activeModel
    property AgentIdleAdapter agentIdleModel
    property AgentActiveAdapter agentActiveModel
    property OptionsGroupAdapter optionsModel

    // The panel is 340 wide with 6 around and between the card and the primary action; the card
    // keeps 16 inside.
    readonly property real outerMargin: 6
    readonly property real cardPadding: 16
    // The one animation of everything that changes when a session starts or stops.
    readonly property MotionToken morph: DS.motion.resolved(DS.motion.morph, DS.reduceMotion)

    implicitWidth: 340
    implicitHeight: column.implicitHeight + 2 * outerMargin
    focus: true

    Keys.onReturnPressed: event => panel.pressDefault(event)
    Keys.onEnterPressed: event => panel.pressDefault(event)
    Keys.onEscapePressed: event => {
        if (panel.panelModel.view.showsIdleContent && panel.idleModel.view.hasForcedActionBanner) {
            panel.idleModel.cancelForcedAction()
            event.accepted = true
        } else {
            event.accepted = false
        }
    }

    // Every opening puts the keyboard on the primary action, whatever was focused when it last
    // closed, and so does a control that leaves the card while it has the focus; given by the
    // program, the focus shows no ring until Tab moves it. A disabled primary action takes no
    // focus: the keyboard then starts on the panel's first control rather than on nothing, where
    // a screen reader would say no more than the window's name.
    function focusPrimaryAction() {
        if (primaryButton.enabled) {
            primaryButton.forceActiveFocus()
            return
        }
        const first = panel.nextItemInFocusChain(true)
        if (first)
            first.forceActiveFocus()
    }

    FocusKeeper {
        onFocusHidden: panel.focusPrimaryAction()
    }

    // A new start or end: the view's moment changes once for each.
    readonly property double announcementMoment: panelModel.view.announcementMoment
    onAnnouncementMomentChanged: {
        if (Window.active && panelModel.view.announcement.length > 0)
            sessionAnnouncement.say(panelModel.view.announcement)
    }

    Announcement {
        id: sessionAnnouncement
        objectName: "sessionAnnouncement"
    }

    // The session's agent block tells its view model whether it is on the screen; until the
    // session's controls are first made, nothing does, and the model would follow every agent's
    // reports while the panel is idle.
    Binding {
        target: panel.agentActiveModel
        property: "isShown"
        value: false
        when: !activeSlot.made
        restoreMode: Binding.RestoreNone
    }

    function pressDefault(event) {
        if (panelModel.view.primaryIsDefault && panelModel.view.primaryEnabled) {
            panelModel.pressPrimary()
            event.accepted = true
        } else {
            event.accepted = false
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 24
        color: DS.palette.panelBackground
    }

    Column {
        id: column
        x: panel.outerMargin
        y: panel.outerMargin
        width: panel.width - 2 * panel.outerMargin
        spacing: 6

        Item {
            objectName: "card"
            // Content keeps clear of the corners, which the backdrop rounds itself.
            clip: true
            width: parent.width
            height: cardColumn.implicitHeight + 2 * panel.cardPadding

            ImmersiveBackdrop {
                radius: 18
                anchors.fill: parent
                isActive: panel.panelModel.view.isActive
            }

            Column {
                id: cardColumn
                x: panel.cardPadding
                y: panel.cardPadding
                width: parent.width - 2 * panel.cardPadding
                spacing: 16

                move: Transition {
                    NumberAnimation {
                        properties: "y"
                        duration: panel.morph.duration
                        easing: panel.morph.easing
                    }
                }

                Item {
                    objectName: "header"
                    width: parent.width
                    height: settingsButton.implicitHeight

                    // The wordmark's design box at a height of 16, centred in the header.
                    BrandLogo {
                        objectName: "wordmark"
                        anchors.centerIn: parent
                        height: 16
                        width: 16 * 1300 / 255
                        color: DS.immersive.ivory
                        Accessible.role: Accessible.Heading
                        Accessible.name: panel.panelModel.view.wordmarkLabel
                    }
                    GlassIconButton {
                        id: settingsButton
                        objectName: "settingsButton"
                        anchors.right: parent.right
                        size: 32
                        systemImage: panel.panelModel.view.settingsSymbol
                        label: panel.panelModel.view.settingsLabel
                        Accessible.name: label
                        onClicked: panel.panelModel.openSettings()
                    }
                }
                PanelSlot {
                    width: parent.width
                    shown: panel.panelModel.view.showsIdleContent

                    IdleContent {
                        objectName: "idleContent"
                        width: parent.width
                        model: panel.idleModel
                        agentModel: panel.agentIdleModel
                    }
                }
                PanelSlot {
                    id: heroSlot
                    width: parent.width
                    shown: panel.panelModel.view.showsSessionHero

                    Loader {
                        // Made anew each time it enters the card, so its numeral starts from the
                        // state it shows; kept while it leaves.
                        active: heroSlot.visible
                        width: parent.width
                        sourceComponent: SessionHero {
                            objectName: "sessionHero"
                            width: cardColumn.width
                            model: panel.heroModel
                        }
                    }
                }
                PanelSlot {
                    id: activeSlot
                    width: parent.width
                    shown: panel.panelModel.view.showsActiveContent

                    ActiveContent {
                        objectName: "activeContent"
                        width: parent.width
                        model: panel.activeModel
                        agentModel: panel.agentActiveModel
                    }
                }
                ClosedLidCard {
                    objectName: "optionsGroup"
                    visible: !!panel.optionsModel
                    width: parent.width
                    model: panel.optionsModel
                }

                PanelSlot {
                    width: parent.width
                    shown: panel.panelModel.view.guardrailSummary.length > 0

                    Text {
                        objectName: "guardrailSummary"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        width: parent.width
                        textFormat: Text.PlainText
                        text: panel.panelModel.view.guardrailSummary
                        font: DS.typo.caption
                        color: DS.immersive.ivoryMuted
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                    }
                }

                PanelSlot {
                    width: parent.width
                    shown: panel.panelModel.view.hasStartBlocker

                    // Why "Start Session" is disabled, on a warning-tinted surface.
                    Rectangle {
                        id: startBlocker
                        objectName: "startBlocker"
                        width: parent.width
                        implicitHeight: Math.max(28, blockerText.implicitHeight) + 24
                        radius: 12
                        color: Qt.alpha(DS.paletteFor(true).statusWarning, 0.16)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: blockerText.text

                        Rectangle {
                            x: 12
                            anchors.verticalCenter: parent.verticalCenter
                            width: 28
                            height: 28
                            radius: 14
                            color: DS.paletteFor(true).statusWarning
                            Accessible.ignored: true

                            SymbolIcon {
                                anchors.centerIn: parent
                                width: 13
                                height: 13
                                name: panel.panelModel.view.startBlocker.systemImage
                                pointSize: 13
                                weight: 2
                                color: DS.immersive.charcoal
                            }
                        }
                        Text {
                            id: blockerText
                            objectName: "startBlockerText"
                            x: 12 + 28 + 12
                            width: parent.width - x - 12
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: panel.panelModel.view.startBlocker.text
                            font: DS.typo.label
                            color: DS.immersive.ivory
                            wrapMode: Text.Wrap
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }

        PanelCTAButton {
            id: primaryButton
            objectName: "primaryButton"
            focus: true
            width: parent.width
            kind: panel.panelModel.view.primaryKind === PrimaryActionKind.Stop ? PanelCTAKinds.Stop
                                                                     : PanelCTAKinds.Start
            enabled: panel.panelModel.view.primaryEnabled
            text: panel.panelModel.view.primaryTitle
            Accessible.name: text
            onClicked: panel.panelModel.pressPrimary()

            // Both titles at once, so that the button keeps the wider one's size and the title
            // cross-fades when a session starts or stops.
            // The ids inside are read by the control's own bindings, so the item is made at once on purpose.
            contentItem: Item { // qmllint disable deferred-property-id
                implicitWidth: Math.max(startTitle.implicitWidth, stopTitle.implicitWidth)
                implicitHeight: Math.max(startTitle.implicitHeight, stopTitle.implicitHeight)

                Text {
                    id: startTitle
                    objectName: "primaryStartTitle"
                    anchors.fill: parent
                    text: panel.panelModel.view.startTitle
                    opacity: panel.panelModel.view.isActive ? 0 : 1
                    textFormat: Text.PlainText
                    font: primaryButton.font
                    color: primaryButton.look.foreground
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    Behavior on opacity {
                        NumberAnimation {
                            duration: panel.morph.duration
                            easing: panel.morph.easing
                        }
                    }
                }
                Text {
                    id: stopTitle
                    objectName: "primaryStopTitle"
                    anchors.fill: parent
                    text: panel.panelModel.view.stopTitle
                    opacity: panel.panelModel.view.isActive ? 1 : 0
                    textFormat: Text.PlainText
                    font: primaryButton.font
                    color: primaryButton.look.foreground
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    Behavior on opacity {
                        NumberAnimation {
                            duration: panel.morph.duration
                            easing: panel.morph.easing
                        }
                    }
                }
            }
        }
    }
}
