import QtQuick
import Tarnel.DesignSystem

// The panel's choice between the four session modes, in the card look. Values are the session
// modes in their declared order: timer, until, unlimited, agent.
SegmentedPicker {
    label: qsTr("Mode")
    style: SegmentedPicker.Style.Card
    darkAppearance: true
    options: [
        { "value": 0, "title": qsTr("Timer") },
        { "value": 1, "title": qsTr("Until") },
        { "value": 2, "title": qsTr("Unlimited") },
        { "value": 3, "title": qsTr("Agent") }
    ]
}
