import QtQuick
import QtQuick.Templates as T
import Tarnel.DesignSystem

// The help tooltip of the design system's buttons: plain text, shown after the usual hover delay.
T.ToolTip {
    id: tip

    delay: 700
    padding: 6
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    y: -implicitHeight - 4

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: DS.typo.caption
        color: DS.palette.labelPrimary
    }

    background: Rectangle {
        radius: 6
        color: DS.palette.panelBackground
        border.color: DS.palette.surfaceControlHover
    }
}
