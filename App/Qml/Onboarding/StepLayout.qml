import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components
import Tarnel.Onboarding

// One step of the first-run window: its symbol, title and message with an optional status or
// waiting line, centred in the space above its buttons, which share the width at the bottom.
Item {
    id: layout

    // One step's values.
    property firstRunStep content
    // A step leaving the window still draws its buttons but no longer acts on them.
    property bool acceptsInput: true
    readonly property bool hasStatusLine: content.hasStatusLine
    readonly property bool hasInfoLine: content.hasInfoLine
    readonly property real blockHeight: header.height
                                        + (lines.height > 0 ? 24 + lines.height : 0)
    // Two flexible spaces share what is left, the lower one keeping at least 24.
    readonly property real freeHeight: Math.max(0, height - blockHeight - actions.height)
    readonly property real lowerSpace: Math.max(24, freeHeight / 2)
    readonly property font titleFont: DS.systemFont(20, 2)
    readonly property real upperSpace: Math.max(0, freeHeight - lowerSpace)

    signal pressed(int action)

    // The keyboard goes to the step's primary button, and a screen reader reads the step as it
    // arrives there.
    function focusPrimary() {
        for (let index = 0; index < buttonItems.count; ++index) {
            if (layout.content.buttons[index].isPrimary)
                focusButton(buttonItems.itemAt(index))
        }
    }

    function focusButton(button: Item) {
        if (layout.acceptsInput)
            button.forceActiveFocus()
    }

    implicitWidth: 396
    implicitHeight: blockHeight + 24 + actions.height

    Column {
        id: header
        y: layout.upperSpace
        width: layout.width
        spacing: 12

        SymbolIcon {
            objectName: "stepSymbol"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 40
            height: 40
            name: layout.content.symbol
            pointSize: 32
            weight: 0
            color: DS.palette.accent
            Accessible.ignored: true
        }

        Text {
            objectName: "stepTitle"
            width: parent.width
            text: layout.content.title
            textFormat: Text.PlainText
            font.family: layout.titleFont.family
            font.pixelSize: layout.titleFont.pixelSize
            font.weight: layout.titleFont.weight
            font.letterSpacing: -0.2
            color: DS.palette.labelPrimary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Text {
            objectName: "stepMessage"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            text: layout.content.message
            textFormat: Text.PlainText
            font: DS.typo.body
            color: DS.palette.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    Item {
        id: lines
        y: header.y + header.height + 24
        width: layout.width
        height: layout.hasStatusLine ? statusLine.implicitHeight
              : layout.hasInfoLine ? infoLine.height : 0

        StatusLine {
            id: statusLine
            objectName: "statusLine"
            visible: layout.hasStatusLine
            anchors.horizontalCenter: parent.horizontalCenter
            systemImage: layout.content.statusSymbol
            text: layout.content.statusLine
        }

        InfoLine {
            id: infoLine
            objectName: "infoLine"
            visible: layout.hasInfoLine
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, parent.width)
            height: implicitHeight
            systemImage: layout.content.infoSymbol
            text: layout.content.infoLine
        }
    }

    Row {
        id: actions
        objectName: "stepActions"
        y: layout.upperSpace + layout.blockHeight + layout.lowerSpace
        width: layout.width
        height: 36
        spacing: 8

        Repeater {
            id: buttonItems
            model: layout.content.buttons

            ActionButton {
                required property firstRunButton modelData
                objectName: modelData.actionName + "Button"
                width: (actions.width - actions.spacing * (layout.content.buttons.length - 1))
                       / Math.max(1, layout.content.buttons.length)
                kind: modelData.isPrimary ? ActionButtonKinds.Primary : ActionButtonKinds.Secondary
                // The buttons of a step sliding out are out of the keyboard's way too.
                focusPolicy: layout.acceptsInput ? Qt.TabFocus : Qt.NoFocus
                text: modelData.title
                // Read with the button as it takes the keyboard, when the step opens.
                Accessible.description: modelData.isPrimary ? layout.content.spokenText : ""
                onClicked: {
                    if (layout.acceptsInput)
                        layout.pressed(modelData.action)
                }
            }

            // A step's buttons are made anew whenever it changes, the one that had the keyboard
            // with them: in a shown window, the keyboard goes on to the new primary one.
            onItemAdded: (index, item) => {
                if (Window.window && Window.window.visible && layout.content.buttons[index].isPrimary)
                    layout.focusButton(item)
            }
        }
    }
}
