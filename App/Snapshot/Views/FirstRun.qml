import QtQuick
import Tarnel.DesignSystem
import Tarnel.Onboarding

// The first-run window's content on the window's background, over the steps' view model built on
// the scene's model (`firstRunSteps`).
Rectangle {
    color: DS.palette.panelBackground
    width: content.width
    height: content.height

    FirstRunContent {
        id: content
        view: firstRunSteps.view
        actions: firstRunSteps
    }
}
