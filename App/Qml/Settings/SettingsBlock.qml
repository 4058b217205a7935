import QtQuick

// Free content inside a section (a notice, buttons, a grid, a scrolling text), with the side
// margins of a row and 8 above and below.
Item {
    id: block
    default property alias content: holder.data
    readonly property int innerWidth: width - 24

    width: parent ? parent.width : 0
    implicitHeight: holder.childrenRect.height + 16
    height: visible ? implicitHeight : 0

    Item {
        id: holder
        x: 12
        y: 8
        width: block.innerWidth
        height: childrenRect.height
    }
}
