import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// Shows the session shortcut; a click starts recording, the next combination typed is stored, and
// Escape ends the recording. The clear button removes the shortcut.
Row {
    id: recorder
    property string text
    property var actions: null
    property bool recording: false

    spacing: 6

    Rectangle {
        id: field
        objectName: "shortcutField"
        width: 150
        height: 26
        radius: 6
        color: recorder.recording ? DS.palette.surfaceSelected : DS.palette.surfaceControl
        border.color: recorder.recording ? DS.palette.accent : "transparent"
        focus: recorder.recording

        Text {
            anchors.centerIn: parent
            text: recorder.recording ? "Type a shortcut" : (recorder.text.length > 0 ? recorder.text : "Record Shortcut")
            textFormat: Text.PlainText
            font: DS.typo.body
            color: recorder.text.length > 0 && !recorder.recording ? DS.palette.labelPrimary : DS.palette.textSecondary
        }
        MouseArea {
            anchors.fill: parent
            enabled: recorder.enabled
            onClicked: {
                recorder.recording = true
                field.forceActiveFocus()
                if (recorder.actions)
                    recorder.actions.beginShortcutRecording()
            }
        }
        Keys.onPressed: event => {
            if (!recorder.recording)
                return
            event.accepted = true
            if (event.key === Qt.Key_Escape && event.modifiers === Qt.NoModifier) {
                recorder.stop()
                return
            }
            if (recorder.actions)
                recorder.actions.recordShortcutKey(event.nativeScanCode, event.nativeModifiers)
            if (event.key !== Qt.Key_Control && event.key !== Qt.Key_Alt && event.key !== Qt.Key_Shift
                    && event.key !== Qt.Key_Meta && event.key !== Qt.Key_Super_L && event.key !== Qt.Key_Super_R)
                recorder.recording = false
        }
        onActiveFocusChanged: if (!activeFocus && recorder.recording) recorder.stop()
    }
    ActionButton {
        objectName: "clearShortcutButton"
        visible: recorder.text.length > 0
        isCompact: true
        text: "Clear"
        onClicked: recorder.actions && recorder.actions.clearShortcut()
    }

    function stop() {
        recording = false
        if (actions)
            actions.endShortcutRecording()
    }
}
