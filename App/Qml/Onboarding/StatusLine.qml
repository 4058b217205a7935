import QtQuick
import Tarnel.DesignSystem

// A confirmation line: a check mark in the positive colour, then the text. Read as one element.
Row {
    id: line

    property string systemImage: "checkmark.circle.fill"
    property string text

    spacing: 8
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    SymbolIcon {
        objectName: "statusLineSymbol"
        width: 14
        height: label.implicitHeight
        name: line.systemImage
        pointSize: 14
        weight: 1
        color: DS.palette.statusActive
        Accessible.ignored: true
    }

    Text {
        id: label
        objectName: "statusLineText"
        text: line.text
        textFormat: Text.PlainText
        font: DS.typo.label
        color: DS.palette.labelPrimary
        Accessible.ignored: true
    }
}
