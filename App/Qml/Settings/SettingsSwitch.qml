import QtQuick
import Tarnel.Panel.Components

// The switch of a settings row: the small switch, named by the row's title, which it does not
// draw.
SmallSwitch {
    property string label

    Accessible.name: label
}
