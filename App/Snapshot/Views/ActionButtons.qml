import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// Every action button kind, enabled and disabled, regular and compact.
Rectangle {
    width: 320
    height: column.height + 32
    color: DS.palette.panelBackground

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 10

        ActionButton { objectName: "primaryButton"; width: parent.width; kind: ActionButtonKinds.Primary; text: "Start" }
        ActionButton { objectName: "secondaryButton"; width: parent.width; kind: ActionButtonKinds.Secondary; text: "Try Again" }
        ActionButton { objectName: "compactButton"; width: parent.width; kind: ActionButtonKinds.Secondary; isCompact: true; text: "Try Again" }
        ActionButton { objectName: "tertiaryButton"; width: parent.width; kind: ActionButtonKinds.Tertiary; text: "Not Now" }
        ActionButton { objectName: "disabledPrimaryButton"; width: parent.width; kind: ActionButtonKinds.Primary; enabled: false; text: "Install Helper" }
        ActionButton { objectName: "disabledSecondaryButton"; width: parent.width; kind: ActionButtonKinds.Secondary; enabled: false; text: "Disconnect" }
        ActionButton { objectName: "disabledTertiaryButton"; width: parent.width; kind: ActionButtonKinds.Tertiary; enabled: false; text: "Later" }
        ActionButton { objectName: "longButton"; width: parent.width; kind: ActionButtonKinds.Secondary; text: "A very long caption that does not fit on one line of this button" }
    }
}
