import QtQuick
import Tarnel.DesignSystem

// A one-paragraph note introduced by a small symbol. Only the text is read aloud.
Item {
    id: line

    property string systemImage
    property string text
    // Transparent: the secondary text colour.
    property color tint: "transparent"
    property bool darkAppearance: DS.dark
    readonly property PaletteTokens palette: DS.paletteFor(darkAppearance)

    implicitWidth: 12 + 8 + note.implicitWidth
    implicitHeight: note.implicitHeight

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    FontMetrics {
        id: metrics
        font: note.font
    }

    SymbolIcon {
        objectName: "infoLineSymbol"
        width: 12
        height: 12
        // Centred on the first line's lower-case letters, as the baseline alignment puts it.
        y: metrics.ascent - metrics.xHeight / 2 - height / 2
        name: line.systemImage
        pointSize: 12
        weight: 1
        color: line.tint.a > 0 ? line.tint : line.palette.textSecondary
        Accessible.ignored: true
    }

    Text {
        id: note
        objectName: "infoLineText"
        x: 20
        width: line.width > 0 ? line.width - 20 : implicitWidth
        text: line.text
        textFormat: Text.PlainText
        font: DS.typo.caption
        color: line.palette.textSecondary
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }
}
