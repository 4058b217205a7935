import QtQuick
import Tarnel.DesignSystem

// The panel's choice between the four session modes, in the card look. Indices are the session
// modes in their declared order: timer, until, unlimited, agent.
SegmentedPicker {
    label: qsTr("Mode")
    style: SegmentedPicker.Style.Card
    darkAppearance: true
    options: [qsTr("Timer"), qsTr("Until"), qsTr("Unlimited"), qsTr("Agent")]
}
