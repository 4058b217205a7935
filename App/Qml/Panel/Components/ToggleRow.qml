import QtQuick
import Tarnel.DesignSystem

// An option row: a round icon tile that lights up while the option is on, the title with an
// optional status line, an optional switch and an optional detail underneath. The state is the
// owner's: flipping the switch emits `flipRequested`, and the row shows `isOn` whatever the owner
// decides.
Item {
    id: row

    property string systemImage
    property string title
    // Its text empty: no status line.
    property subtitleValue subtitle
    property bool isOn: false
    property bool isToggleVisible: true
    property bool darkAppearance: DS.dark
    // Titles take the foreground colour of their surroundings.
    property color foreground: DS.paletteFor(darkAppearance).labelPrimary
    default property alias detail: detailHolder.data

    signal flipRequested(bool isOn)

    readonly property toggleTileLook tileLook: DS.toggleTileLook(isOn, isToggleVisible,
                                                                 darkAppearance)
    readonly property string subtitleText: subtitle.text

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: row.width
        spacing: 12

        Item {
            id: mainRow
            width: parent.width
            height: Math.max(32, textBlock.implicitHeight)

            Rectangle {
                id: tile
                objectName: "toggleTile"
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 32
                radius: 16
                color: row.tileLook.circle
                Accessible.ignored: true

                Behavior on color {
                    ColorAnimation { duration: DS.motion.micro.duration; easing: DS.motion.micro.easing }
                }

                SymbolIcon {
                    objectName: "toggleTileSymbol"
                    anchors.fill: parent
                    name: row.systemImage
                    pointSize: 14
                    weight: 1
                    color: row.tileLook.symbol

                    Behavior on color {
                        ColorAnimation { duration: DS.motion.micro.duration; easing: DS.motion.micro.easing }
                    }
                }
            }

            Column {
                id: textBlock
                objectName: "toggleTextBlock"
                anchors.left: tile.right
                anchors.leftMargin: 12
                anchors.right: toggle.visible ? toggle.left : parent.right
                anchors.rightMargin: toggle.visible ? 8 : 0
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2

                Accessible.role: Accessible.StaticText
                Accessible.name: row.subtitleText.length > 0 ? row.title + ", " + row.subtitleText
                                                             : row.title
                Accessible.ignored: row.isToggleVisible

                Text {
                    objectName: "toggleTitle"
                    width: parent.width
                    text: row.title
                    textFormat: Text.PlainText
                    font: DS.typo.label
                    color: row.foreground
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }

                SubtitleView {
                    objectName: "toggleSubtitle"
                    visible: row.subtitleText.length > 0
                    width: parent.width
                    subtitle: row.subtitle
                    darkAppearance: row.darkAppearance
                    Accessible.ignored: true
                }
            }

            SmallSwitch {
                id: toggle
                objectName: "toggleSwitch"
                visible: row.isToggleVisible
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                isOn: row.isOn
                darkAppearance: row.darkAppearance
                Accessible.name: row.title
                Accessible.description: row.subtitleText
                onFlipRequested: wanted => row.flipRequested(wanted)
            }
        }

        Item {
            id: detailHolder
            objectName: "toggleDetail"
            width: parent.width
            visible: children.length > 0
            height: childrenRect.height
        }
    }
}
