import QtQuick
import Tarnel.DesignSystem

// Keeps a window's keyboard focus on a control the user can see and use. A control that is hidden
// while it holds the focus says so (`focusHidden`), for the window to give it where its user
// expects; one disabled while it holds it ("+15 min" reaching the 24-hour limit) hands it on to
// the next control, as Tab would, rather than to nothing in particular.
Item {
    id: keeper

    // The item that holds the window's keyboard focus, and whether it is hidden. Followed through
    // the window's and the item's signals rather than bound: the window gives the focus elsewhere
    // while they change, which a binding would take for a loop and leave behind.
    property Item focused: null
    property bool hidden: false
    // The last control that held the focus.
    property Item control

    signal focusHidden()

    function follow() {
        const now = keeper.Window.activeFocusItem
        if (now !== keeper.focused)
            keeper.focused = now
        keeper.hidden = !!now && !now.visible
    }

    function passOn(from: Item) {
        if (!from || from.enabled || !from.visible)
            return
        // The focus went on to a control in the meantime.
        if (keeper.focused && keeper.focused.activeFocusOnTab)
            return
        const next = from.nextItemInFocusChain(true)
        if (next && next !== from)
            next.forceActiveFocus(Qt.TabFocusReason)
    }

    Connections {
        target: keeper.Window.window
        function onActiveFocusItemChanged() { keeper.follow() }
    }
    Connections {
        target: keeper.focused
        function onVisibleChanged() { keeper.follow() }
    }
    Component.onCompleted: keeper.follow()

    onHiddenChanged: if (hidden) keeper.focusHidden()
    onFocusedChanged: {
        if (focused && focused.activeFocusOnTab) {
            keeper.control = focused
        } else if (keeper.control && !keeper.control.enabled && keeper.control.visible) {
            // Once the change that disabled it has settled.
            const from = keeper.control
            // Qt 6.4's qmllint takes Qt.callLater, a method, for a property.
            Qt.callLater(() => keeper.passOn(from)) // qmllint disable type
        }
    }
}
