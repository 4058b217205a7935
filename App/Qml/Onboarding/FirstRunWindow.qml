import QtQuick
import QtQuick.Window
import Tarnel.DesignSystem
import Tarnel.Onboarding

// The first-run window: titled and closable, neither resizable nor minimisable, as large as its
// content.
Window {
    id: window
    objectName: "firstRunWindow"
    property alias content: content
    required property FirstRunSteps steps

    flags: Qt.Window | Qt.CustomizeWindowHint | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    color: DS.palette.panelBackground
    width: content.width
    height: content.height
    minimumWidth: content.width
    maximumWidth: content.width
    minimumHeight: content.height
    maximumHeight: content.height

    onVisibleChanged: if (visible) content.focusStep()

    FirstRunContent {
        id: content
        view: window.steps.view
        actions: window.steps
        focus: true
    }
}
