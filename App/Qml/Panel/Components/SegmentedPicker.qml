import QtQuick
import Tarnel.DesignSystem

// The application's segmented control: equal segments on a rounded track, the selected one
// marked by a pill that slides to the segment clicked. The selection belongs to the owner: a
// click only emits `selectionWritten` with the segment's index (also for the segment already
// selected), and the owner writes it, which comes back through `selection`. For the keyboard and
// readers it is a page tab list of its own with one Tab stop, the selected segment (the first
// while none is), and Left and Right choose the segment beside it, taking the focus along: the
// segment a reader lands on is always the selected one.
Item {
    id: picker

    property string label
    // The selected segment's index; any other number selects none.
    property int selection: -1
    // The segments' titles, left to right.
    property list<string> options
    // A SegmentedStyles.Style.
    property int style: SegmentedStyles.Standard
    property bool darkAppearance: DS.dark

    signal selectionWritten(int value)

    readonly property int selectedIndex: selection >= 0 && selection < options.length ? selection : -1
    readonly property segmentLook restingLook: DS.segmentLook(style, false, false, darkAppearance)
    readonly property MotionToken motion: DS.motion.resolved(DS.motion.morph, DS.reduceMotion)
    readonly property real inset: 4

    function chooseBeside(index: int, step: int) {
        const next = index + step
        if (next < 0 || next >= segments.count)
            return
        picker.selectionWritten(next)
        segments.itemAt(next).forceActiveFocus(step < 0 ? Qt.BacktabFocusReason : Qt.TabFocusReason)
    }

    // Reads `segments.count` so that bindings calling it are evaluated again once the segments
    // exist.
    function naturalWidthOf(index) {
        const segment = segments.count > index ? segments.itemAt(index) : null
        return segment ? segment.implicitWidth : 0
    }

    // Segments share the row's width equally, whatever their titles; a title too long for its
    // part is shrunk or cut by the segment's look.
    function segmentWidth(index) {
        if (options.length === 0)
            return 0
        if (width <= 0)
            return naturalWidthOf(index)
        return width / options.length
    }

    // Wide enough that the longest title fits in every segment.
    implicitWidth: {
        let widest = 0
        for (let index = 0; index < options.length; ++index)
            widest = Math.max(widest, naturalWidthOf(index))
        return widest * options.length
    }
    implicitHeight: options.length === 0 ? 0 : restingLook.minimumHeight

    Accessible.role: Accessible.PageTabList
    Accessible.name: label

    Rectangle {
        objectName: "segmentedTrack"
        anchors.fill: parent
        radius: 12
        color: picker.restingLook.track
    }

    Item {
        id: pill
        objectName: "segmentedPill"
        visible: picker.selectedIndex >= 0
        readonly property Item target: segments.count > picker.selectedIndex
                                       ? segments.itemAt(picker.selectedIndex) : null
        property bool moves: false
        x: target ? target.x + picker.inset : 0
        y: picker.inset
        width: target ? target.width - 2 * picker.inset : 0
        height: picker.height - 2 * picker.inset

        Behavior on x {
            enabled: pill.moves
            NumberAnimation { duration: picker.motion.duration; easing: picker.motion.easing }
        }
        Behavior on width {
            enabled: pill.moves
            NumberAnimation { duration: picker.motion.duration; easing: picker.motion.easing }
        }

        ElevationShadow {
            level: DS.level1
            cornerRadius: DS.nested(12, picker.inset)
        }

        Rectangle {
            anchors.fill: parent
            radius: DS.nested(12, picker.inset)
            color: DS.segmentLook(picker.style, true, false, picker.darkAppearance).pill
        }
    }

    // A pill that appears from nothing takes its place at once; only a move between segments is
    // animated.
    onSelectedIndexChanged: {
        pill.moves = false
        // Qt 6.4's qmllint takes Qt.callLater, a method, for a property.
        Qt.callLater(() => pill.moves = picker.selectedIndex >= 0) // qmllint disable type
    }
    Component.onCompleted: pill.moves = selectedIndex >= 0

    Row {
        id: row
        height: parent.height

        Repeater {
            id: segments
            model: picker.options

            // A plain item rather than a Controls button, whose own accessible role would
            // replace the tab role.
            Item {
                id: segment

                required property string modelData
                required property int index
                readonly property bool isSelected: index === picker.selectedIndex
                readonly property bool hovered: pointer.containsMouse
                readonly property segmentLook look: DS.segmentLook(picker.style, isSelected, hovered,
                                                                   picker.darkAppearance)
                readonly property real naturalWidth: title.implicitWidth + 2 * look.titleMargin

                function activate() {
                    picker.selectionWritten(index)
                }

                objectName: "segment_" + index
                // Qt keeps an item that holds the focus a Tab stop: it stops being one once
                // the focus has gone on.
                activeFocusOnTab: isSelected || activeFocus
                                  || (picker.selectedIndex < 0 && index === 0)
                width: picker.segmentWidth(index)
                height: row.height
                implicitWidth: naturalWidth
                implicitHeight: look.minimumHeight

                Accessible.role: Accessible.PageTab
                Accessible.name: modelData
                Accessible.checkable: true
                Accessible.checked: isSelected
                Accessible.selected: isSelected
                Accessible.focusable: true
                Accessible.onPressAction: activate()
                Accessible.onToggleAction: activate()

                // Return chooses as Space does: the segment's own action, not the window's
                // default one.
                Keys.onSpacePressed: activate()
                Keys.onReturnPressed: activate()
                Keys.onEnterPressed: activate()
                Keys.onLeftPressed: picker.chooseBeside(index, -1)
                Keys.onRightPressed: picker.chooseBeside(index, 1)

                MouseArea {
                    id: pointer
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: segment.activate()
                }

                // Around the pill's place, so the ring stays within the segment, whose neighbours
                // touch it.
                FocusRing {
                    inset: picker.inset
                    radius: DS.nested(12, picker.inset)
                    darkAppearance: picker.darkAppearance
                }

                Text {
                    id: title
                    objectName: "segmentTitle"
                    x: segment.look.titleMargin
                    width: parent.width - 2 * segment.look.titleMargin
                    height: parent.height
                    text: segment.modelData
                    textFormat: Text.PlainText
                    font: segment.look.font
                    color: segment.look.title
                    maximumLineCount: 1
                    elide: segment.look.titleTruncates ? Text.ElideRight : Text.ElideNone
                    fontSizeMode: segment.look.titleTruncates ? Text.HorizontalFit : Text.FixedSize
                    minimumPixelSize: Math.floor(font.pixelSize * segment.look.minimumTitleScale)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    Accessible.ignored: true
                }
            }
        }
    }
}
