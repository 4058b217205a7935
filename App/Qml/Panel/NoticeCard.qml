import QtQuick
import Tarnel.DesignSystem

// A notice in the card: a tinted symbol name, a title and a detail, spoken as one element.
Rectangle {
    id: card

    // The map the view models give: systemImage, title, detail, tint.
    property var notice: ({})

    readonly property color tintColor: notice.tint ? DS.paletteFor(true)[notice.tint] : DS.paletteFor(true).labelPrimary

    implicitHeight: column.implicitHeight + 20
    radius: 12
    color: DS.paletteFor(true).surfaceGroup
    Accessible.role: Accessible.StaticText
    Accessible.name: (notice.title || "") + ". " + (notice.detail || "")

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 10 }
        spacing: 4

        Text {
            objectName: "noticeTitle"
            width: parent.width
            textFormat: Text.PlainText
            text: card.notice.title || ""
            font: DS.typo.label
            color: card.tintColor
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "noticeDetail"
            width: parent.width
            textFormat: Text.PlainText
            text: card.notice.detail || ""
            font: DS.typo.caption
            color: DS.paletteFor(true).textSecondary
            wrapMode: Text.Wrap
        }
    }
}
