import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components
import Tarnel.Settings

// Shows the session shortcut; a click, or Space or Return while it has the focus, starts recording
// and the next combination typed is stored, while Escape gives up and keeps the shortcut as it was.
// The clear button removes the shortcut. While it records, the keyboard is held by the field's
// capture, so that a screen reader, which speaks what takes the focus, says "Type a shortcut", and
// then the shortcut recorded as the field takes the focus back: Qt 6.4 tells Orca 43 of a change
// of the field's own description in a form it cannot speak.
Row {
    id: recorder
    property string text
    property GeneralPageAdapter actions
    property bool recording: false
    // The row's title, which names the field for a screen reader.
    property string label

    spacing: 6

    Rectangle {
        id: field
        objectName: "shortcutField"
        width: 150
        height: 26
        radius: 6
        color: recorder.recording ? DS.palette.surfaceSelected : DS.palette.surfaceControl
        border.color: recorder.recording ? DS.palette.accent : "transparent"
        activeFocusOnTab: recorder.enabled

        Accessible.role: Accessible.Button
        Accessible.name: recorder.label
        Accessible.description: shownText.text
        Accessible.onPressAction: if (recorder.enabled) field.record()

        // The focus moves between the field and its capture showing the ring as it did: the
        // keyboard's if the keyboard brought it.
        function reasonShown(ring: FocusRing): int {
            return ring.visible ? Qt.TabFocusReason : Qt.MouseFocusReason
        }

        function record() {
            recorder.recording = true
            capture.forceActiveFocus(field.reasonShown(fieldRing))
            if (recorder.actions)
                recorder.actions.beginShortcutRecording()
        }

        function finish() {
            recorder.recording = false
            field.forceActiveFocus(field.reasonShown(captureRing))
        }

        Text {
            id: shownText
            anchors.centerIn: parent
            text: recorder.recording ? SettingsTexts.typeAShortcut : (recorder.text.length > 0 ? recorder.text : SettingsTexts.recordShortcut)
            textFormat: Text.PlainText
            font: DS.typo.body
            color: recorder.text.length > 0 && !recorder.recording ? DS.palette.labelPrimary : DS.palette.textSecondary
        }
        MouseArea {
            anchors.fill: parent
            enabled: recorder.enabled
            onClicked: field.record()
        }
        // Space and Return start recording; other keys go on to the window.
        Keys.onPressed: event => {
            if (recorder.enabled && !event.isAutoRepeat
                    && (event.key === Qt.Key_Space || event.key === Qt.Key_Return
                        || event.key === Qt.Key_Enter)) {
                event.accepted = true
                field.record()
            }
        }

        FocusRing {
            id: fieldRing
            radius: field.radius
        }

        // Holds the keyboard while recording. Every key goes to the shortcut, which tells a
        // modifier alone, a cancel (Escape) and a removal (Delete) from a combination; it answers
        // whether the recording goes on.
        Item {
            id: capture
            objectName: "shortcutCapture"
            anchors.fill: parent
            // Named by what the field shows while recording: a reader takes an element of the
            // field's own name, role and place for the field itself, and would say nothing.
            Accessible.role: Accessible.Button
            Accessible.name: SettingsTexts.typeAShortcut

            Keys.onPressed: event => {
                event.accepted = true
                const goesOn = recorder.actions
                        ? recorder.actions.recordShortcutKey(event.nativeScanCode, event.modifiers)
                        : false
                if (!goesOn)
                    field.finish()
            }
            onActiveFocusChanged: if (!activeFocus && recorder.recording) recorder.stop()

            FocusRing {
                id: captureRing
                control: capture
                radius: field.radius
            }
        }
    }
    ActionButton {
        id: clearButton
        objectName: "clearShortcutButton"
        // Gone with the shortcut, but only once the keyboard has left it for the field, which
        // then says it holds none: hidden with the keyboard, the button would leave it to the
        // window, and a screen reader would speak whatever the window gave it to.
        visible: recorder.text.length > 0 || clearButton.activeFocus
        isCompact: true
        text: SettingsTexts.clear
        onClicked: {
            const handsOver = clearButton.activeFocus
            if (recorder.actions)
                recorder.actions.clearShortcut()
            if (handsOver)
                field.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    function stop() {
        recording = false
        if (actions)
            actions.endShortcutRecording()
    }
}
