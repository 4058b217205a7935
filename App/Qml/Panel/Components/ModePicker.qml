import QtQuick
import Tarnel.DesignSystem

// The panel's choice between the four session modes, in the card look. Indices are the session
// modes in their declared order: timer, until, unlimited, agent; the owner names them and the
// picker.
SegmentedPicker {
    style: SegmentedStyles.Card
    darkAppearance: true
}
