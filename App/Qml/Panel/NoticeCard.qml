import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel
import Tarnel.Panel.Components

// A notice on the card surface, with a dismiss button reaching into the surface's padding when
// the notice can be dismissed.
CardSurface {
    id: card

    property noticeValue notice
    // The dismiss button's spoken label; no button when empty.
    property string dismissLabel: ""
    property alias dismissButtonName: dismissButton.objectName

    signal dismissed

    darkAppearance: true
    implicitHeight: Math.max(content.implicitHeight, dismissButton.visible ? dismissButton.height - 8 : 0)
                    + 2 * padding

    NoticeCardContent {
        id: content
        width: card.width - 2 * card.padding - (dismissButton.visible ? dismissButton.width + 12 - 4 : 0)
        y: (card.height - 2 * card.padding - height) / 2
        notice: card.notice
    }

    IconButton {
        id: dismissButton
        darkAppearance: true
        visible: card.dismissLabel.length > 0
        // Reaches 4 into the surface's padding above, below and at the trailing edge.
        x: card.width - 2 * card.padding - width + 4
        y: (card.height - 2 * card.padding - height) / 2
        systemImage: "xmark"
        label: card.dismissLabel
        Accessible.name: label
        onClicked: card.dismissed()
    }
}
