import QtQuick

// Content made the first time it is shown, and kept from then on. Most openings of the panel show
// none of its rarer parts (a banner, a set-up step, a spinner), and making them anyway was a good
// share of the first opening's time. Until shown it is hidden, so a Column or Row gives it no
// place. `shown` is the model's word rather than the item's effective visibility, so that the
// content is made also while its window is off the screen.
Loader {
    property bool shown: false
    default property Component content

    visible: shown
    // Once made, the content stays. The status is read only while not shown, so that making the
    // content does not wake this binding again as it runs.
    active: shown || status === Loader.Ready
    sourceComponent: content
}
