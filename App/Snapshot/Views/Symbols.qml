import QtQuick
import Tarnel.DesignSystem

// Every symbol the application names, each at the sizes it is drawn at (the info lines' 12, the
// rows' 16, the tabs' 20), in the secondary text colour and in a status colour, with its name.
Rectangle {
    id: gallery
    readonly property var names: [
        "battery.25percent", "battery.75percent", "bolt.fill", "checkmark.circle.fill",
        "circle.dashed", "clock", "clock.badge.exclamationmark", "display",
        "exclamationmark.circle.fill", "exclamationmark.triangle.fill", "gearshape", "hourglass",
        "infinity", "info.circle", "laptopcomputer", "minus", "moon.fill", "moon.zzz", "plus",
        "power", "powerplug", "sparkles", "terminal", "thermometer.high", "timer", "xmark"
    ]
    readonly property var sizes: [12, 16, 20]

    width: grid.width + 32
    height: grid.height + 32
    color: DS.palette.panelBackground

    Grid {
        id: grid
        x: 16
        y: 16
        columns: 4
        columnSpacing: 12
        rowSpacing: 10

        Repeater {
            model: gallery.names
            Column {
                id: cell
                readonly property string symbolName: modelData
                objectName: "symbol_" + modelData
                width: 196
                spacing: 4

                Row {
                    spacing: 8
                    Repeater {
                        model: gallery.sizes
                        SymbolIcon {
                            width: 22
                            height: 22
                            name: cell.symbolName
                            pointSize: modelData
                            color: DS.palette.labelPrimary
                        }
                    }
                    SymbolIcon {
                        width: 22
                        height: 22
                        name: modelData
                        pointSize: 16
                        color: DS.palette.statusWarning
                    }
                }
                Text {
                    text: modelData
                    textFormat: Text.PlainText
                    font: DS.typo.caption
                    color: DS.palette.textSecondary
                }
            }
        }
    }
}
