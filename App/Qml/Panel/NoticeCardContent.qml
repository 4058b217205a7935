import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel

// A notice's row: its symbol in the notice's tint (the warning colour unless it names another),
// then the title over the detail, which wraps onto as many lines as it needs. The symbol stays
// centred on the whole text block; title and detail are read as one element.
Item {
    id: content

    property noticeValue notice
    readonly property PaletteTokens palette: DS.paletteFor(true)
    readonly property color tintColor: Tints.colour(notice.tint) || palette.statusWarning

    implicitHeight: Math.max(symbol.height, texts.implicitHeight)

    SymbolIcon {
        id: symbol
        objectName: "noticeSymbol"
        width: 20
        height: 15
        anchors.verticalCenter: parent.verticalCenter
        name: content.notice.systemImage
        pointSize: 15
        color: content.tintColor
        Accessible.ignored: true
    }

    Column {
        id: texts
        x: symbol.width + 12
        width: content.width - x
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Accessible.role: Accessible.StaticText
        Accessible.name: content.notice.title.length > 0 && content.notice.detail.length > 0
                         ? content.notice.title + ". " + content.notice.detail
                         : content.notice.title + content.notice.detail

        Text {
            objectName: "noticeTitle"
            width: parent.width
            textFormat: Text.PlainText
            text: content.notice.title
            font: DS.typo.label
            color: DS.immersive.ivory
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
        Text {
            objectName: "noticeDetail"
            visible: text.length > 0
            width: parent.width
            textFormat: Text.PlainText
            text: content.notice.detail
            font: DS.typo.caption
            color: content.palette.textSecondary
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }
    }
}
