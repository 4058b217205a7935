import QtQuick
import Tarnel.DesignSystem

// One group of a page: an optional title, the rows and blocks on a rounded surface without
// dividers, and an optional footer that wraps onto as many lines as it needs.
Column {
    id: section
    property string title
    property string footer
    default property alias content: rows.data

    width: parent ? parent.width : 0
    spacing: 8

    Text {
        visible: section.title.length > 0
        text: section.title
        textFormat: Text.PlainText
        font: DS.typo.title
        color: DS.palette.labelPrimary
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Rectangle {
        objectName: "sectionGroup"
        width: section.width
        height: rows.height + 8
        radius: 12
        color: DS.palette.surfaceGroup
        Column {
            id: rows
            y: 4
            width: parent.width
            spacing: 0
        }
    }
    Text {
        objectName: "sectionFooter"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        visible: section.footer.length > 0
        width: section.width
        text: section.footer
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: DS.typo.caption
        color: DS.palette.textSecondary
    }
}
