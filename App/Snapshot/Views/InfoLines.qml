import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// Notes with and without tint, short and wrapping.
Rectangle {
    width: 300
    height: column.height + 32
    color: DS.palette.panelBackground

    Column {
        id: column
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 12

        InfoLine { objectName: "plainInfo"; width: parent.width; systemImage: "info.circle"; text: "Sessions end when the battery runs low." }
        InfoLine { objectName: "warningInfo"; width: parent.width; systemImage: "exclamationmark.triangle.fill"; tint: DS.palette.statusWarning; text: "Your computer is running hot. A long note wraps onto several lines with its symbol beside the first line." }
        InfoLine { objectName: "readyInfo"; width: parent.width; systemImage: "checkmark.circle.fill"; tint: DS.palette.statusActive; text: "Ready" }
    }
}
