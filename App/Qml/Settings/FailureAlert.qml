import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components
import Tarnel.Settings

// The alert of a connect or disconnect that failed; OK only dismisses it.
Rectangle {
    id: alert
    property string title
    property string message
    property AgentPageAdapter actions

    width: 320
    height: column.height + 40
    radius: 12
    color: DS.palette.panelBackground
    border.color: DS.palette.surfaceGroup
    function takeKeyboard() {
        okButton.forceActiveFocus()
    }

    Keys.onEscapePressed: alert.actions && alert.actions.dismissFailure()
    Keys.onReturnPressed: alert.actions && alert.actions.dismissFailure()

    Column {
        id: column
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 12
        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            text: alert.title
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: Text.PlainText
            font: DS.typo.label
            color: DS.palette.labelPrimary
        }
        Text {
            objectName: "failureMessage"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            text: alert.message
            textFormat: Text.PlainText
            font: DS.typo.body
            color: DS.palette.textSecondary
        }
        ActionButton {
            id: okButton
            objectName: "failureOKButton"
            // The keyboard stays within the alert while it stands over the page.
            KeyNavigation.tab: okButton
            KeyNavigation.backtab: okButton
            width: parent.width
            isCompact: true
            kind: ActionButtonKinds.Primary
            text: SettingsTexts.ok
            onClicked: alert.actions && alert.actions.dismissFailure()
        }
    }
}
