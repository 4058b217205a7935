import QtQuick
import Tarnel.DesignSystem
import Tarnel.Onboarding

// The first-run window's content on the window's background, fed with the steps' values a scene
// gives in the form the adapter hands them over. The buttons do nothing: a snapshot only looks.
Rectangle {
    id: root

    property var view: ({})

    color: DS.palette.panelBackground
    width: content.width
    height: content.height

    FirstRunContent {
        id: content
        view: root.view
        actions: QtObject {
            function press(action) {}
        }
    }
}
