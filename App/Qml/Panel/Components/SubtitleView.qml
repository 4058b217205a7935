import QtQuick
import Tarnel.DesignSystem

// A toggle row's status line: a spinner or a symbol, then the text, which wraps as needed.
Item {
    id: line

    property subtitleValue subtitle
    property bool darkAppearance: DS.dark
    readonly property PaletteTokens palette: DS.paletteFor(darkAppearance)
    readonly property bool showsProgress: subtitle.showsProgress
    readonly property bool hasSymbol: !showsProgress && subtitle.systemImage.length > 0
    readonly property bool hasMark: showsProgress || hasSymbol
    readonly property real markWidth: showsProgress ? spinner.width : hasSymbol ? 11 : 0
    readonly property real textLeft: hasMark ? markWidth + 4 : 0

    implicitWidth: textLeft + caption.implicitWidth
    implicitHeight: caption.implicitHeight

    FontMetrics {
        id: metrics
        font: caption.font
    }

    // Made the first time progress shows: most status lines never show any.
    MadeWhenShown {
        id: spinner
        shown: line.showsProgress
        // The text's baseline lies 2 points above the spinner's bottom edge.
        y: metrics.ascent + 2 - height

        MiniSpinner {
            objectName: "subtitleSpinner"
            color: line.palette.textSecondary
        }
    }

    SymbolIcon {
        objectName: "subtitleSymbol"
        visible: line.hasSymbol
        width: 11
        height: 11
        y: metrics.ascent - metrics.xHeight / 2 - height / 2
        name: line.subtitle.systemImage
        pointSize: 11
        weight: 2
        color: line.subtitle.isTinted ? line.subtitle.tint : line.palette.textSecondary
    }

    Text {
        id: caption
        objectName: "subtitleText"
        x: line.textLeft
        width: line.width > 0 ? line.width - line.textLeft : implicitWidth
        text: line.subtitle.text
        textFormat: Text.PlainText
        font.family: DS.typo.caption.family
        font.pixelSize: DS.typo.caption.pixelSize
        font.weight: line.subtitle.isEmphasized ? Font.Medium : Font.Normal
        color: line.subtitle.isEmphasized ? line.palette.labelPrimary
                                                   : line.palette.textSecondary
        wrapMode: Text.Wrap
    }
}
