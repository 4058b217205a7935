import QtQuick
import Tarnel.DesignSystem

// A titled group of rows on a rounded surface, with an optional footer below it.
Column {
    id: section
    property string title
    property string footer
    default property alias content: rows.data

    width: parent ? parent.width : 0
    spacing: 6

    Text {
        text: section.title
        textFormat: Text.PlainText
        font: DS.typo.label
        color: DS.palette.labelPrimary
        leftPadding: 4
    }
    Rectangle {
        width: section.width
        height: rows.height + 16
        radius: 12
        color: DS.palette.surfaceGroup
        Column {
            id: rows
            x: 14
            y: 8
            width: parent.width - 28
            spacing: 8
        }
    }
    Text {
        visible: section.footer.length > 0
        width: section.width
        leftPadding: 4
        rightPadding: 4
        text: section.footer
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: DS.typo.caption
        color: DS.palette.textSecondary
    }
}
