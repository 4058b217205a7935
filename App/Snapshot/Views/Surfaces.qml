import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel.Components

// The panel surface with its outer shadow, a card surface, the card backdrop idle and active,
// and the two brand drawings.
Rectangle {
    width: 440
    height: 420
    color: DS.dark ? "#3a3a3c" : "#d8d8dc"

    PanelSurface {
        objectName: "panelSurface"
        x: 40
        y: 30
        width: 360
        height: 350

        Column {
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 10

            Row {
                spacing: 10
                Item {
                    // Content keeps clear of the corners, which the backdrop rounds itself.
                    clip: true
                    width: 163
                    height: 110
                    ImmersiveBackdrop { radius: 18; objectName: "idleBackdrop"; anchors.fill: parent; isActive: false }
                    BrandLogo { anchors.centerIn: parent; width: 120; height: 24; color: DS.immersive.ivory }
                }
                Item {
                    // Content keeps clear of the corners, which the backdrop rounds itself.
                    clip: true
                    width: 163
                    height: 110
                    ImmersiveBackdrop { radius: 18; objectName: "activeBackdrop"; anchors.fill: parent; isActive: true }
                    BrandMark { anchors.centerIn: parent; width: 46; height: 26; color: DS.immersive.ivory }
                }
            }

            CardSurface {
                objectName: "cardSurface"
                width: parent.width
                height: 76
                Column {
                    spacing: 6
                    Text { text: "Grouped content"; textFormat: Text.PlainText; font: DS.typo.title; color: DS.palette.labelPrimary }
                    Text { text: "On the surfaceGroup fill, padded by 12."; textFormat: Text.PlainText; font: DS.typo.caption; color: DS.palette.textSecondary }
                }
            }

            Row {
                spacing: 16
                BrandLogo { objectName: "brandLogo"; width: 200; height: 40; color: DS.palette.labelPrimary }
                BrandMark { objectName: "brandMark"; width: 64; height: 40; color: DS.palette.labelPrimary }
                BrandMark { width: 23; height: 40; color: DS.palette.statusActive }
            }
        }
    }
}
