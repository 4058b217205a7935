import QtQuick
import Tarnel.DesignSystem

// One slot of the panel's card that enters and leaves with the panel's content transition: coming
// in, it waits until what leaves has gone, then fades in while growing to full size; going out, it
// fades out while shrinking, and keeps its place until it has gone. Under reduce motion both are
// plain fades of the reduced length, without delay or scaling. Its content is made the first time
// it is shown, and kept: a panel opened idle makes nothing of a running session's controls.
Item {
    id: slot

    property bool shown: false
    default property Component content
    // Whether the content has been made.
    readonly property bool made: maker.status === Loader.Ready
    // 0 gone, 1 in place.
    property real presence: shown ? 1 : 0
    readonly property MotionToken motion: DS.reduceMotion ? DS.motion.reducedFade
                                                          : (shown ? DS.motion.contentIn : DS.motion.contentOut)

    visible: presence > 0
    implicitHeight: holder.childrenRect.height
    height: implicitHeight

    Behavior on presence {
        SequentialAnimation {
            PauseAnimation {
                duration: slot.motion.delay
            }
            NumberAnimation {
                duration: slot.motion.duration
                easing: slot.motion.easing
            }
        }
    }

    Item {
        id: holder
        width: slot.width
        height: slot.height
        opacity: slot.presence
        scale: DS.reduceMotion ? 1 : 0.94 + 0.06 * slot.presence
        // Scaled, a rounded rectangle is drawn as corners and edges apart, which meet at fractions
        // of a pixel and leave seams; drawn into a layer first, the content scales as one image.
        layer.enabled: slot.visible && scale !== 1
        layer.smooth: true
        transformOrigin: Item.Top

        Loader {
            id: maker
            width: slot.width
            active: slot.shown || slot.visible || status === Loader.Ready
            sourceComponent: slot.content
        }
    }
}
