import QtQuick

// Tells a screen reader a sentence without moving the keyboard focus. Qt 6.4 has no call for it,
// and Orca 43 speaks no change of a Qt element's name or description, but it reads out an element
// of the notification role as it shows, whatever holds the focus: so the sentence becomes the
// name of such an element, which shows for it. It draws nothing, and hides again after a while so
// that a later look around the window does not find an old sentence.
Item {
    id: announcement

    property string text

    function say(sentence: string) {
        visible = false
        text = sentence
        visible = true
        hiding.restart()
    }

    visible: false
    Accessible.role: Accessible.Notification
    Accessible.name: text

    // Long enough for a reader on a busy machine to ask for the name.
    Timer {
        id: hiding
        interval: 10000
        onTriggered: announcement.visible = false
    }
}
