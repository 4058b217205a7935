import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components
import Tarnel.Settings

// Shows the session shortcut; a click, or Space or Return while it has the focus, starts recording
// and the next combination typed is stored, while Escape gives up and keeps the shortcut as it was.
// The clear button removes the shortcut.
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

        function record() {
            recorder.recording = true
            if (!field.activeFocus)
                field.forceActiveFocus(Qt.MouseFocusReason)
            if (recorder.actions)
                recorder.actions.beginShortcutRecording()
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
        // While recording, every key goes to the shortcut, which tells a modifier alone, a cancel
        // (Escape) and a removal (Delete) from a combination; it answers whether the recording
        // goes on. Otherwise Space and Return start it, and other keys go on to the window.
        Keys.onPressed: event => {
            if (!recorder.recording) {
                if (recorder.enabled && !event.isAutoRepeat
                        && (event.key === Qt.Key_Space || event.key === Qt.Key_Return
                            || event.key === Qt.Key_Enter)) {
                    event.accepted = true
                    field.record()
                }
                return
            }
            event.accepted = true
            recorder.recording = recorder.actions
                    ? recorder.actions.recordShortcutKey(event.nativeScanCode, event.modifiers)
                    : false
        }
        onActiveFocusChanged: if (!activeFocus && recorder.recording) recorder.stop()

        FocusRing {
            radius: field.radius
        }
    }
    ActionButton {
        objectName: "clearShortcutButton"
        visible: recorder.text.length > 0
        isCompact: true
        text: SettingsTexts.clear
        onClicked: recorder.actions && recorder.actions.clearShortcut()
    }

    function stop() {
        recording = false
        if (actions)
            actions.endShortcutRecording()
    }
}
