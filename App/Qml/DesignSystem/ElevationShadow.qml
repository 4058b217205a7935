import QtQuick
import Tarnel.DesignSystem

// A shadow level drawn around the rounded frame of its parent (or of `target`), outside it.
SoftShadow {
    id: shadow

    property Item target: parent
    property elevation level: DS.level1
    readonly property real reach: 40

    x: (target === parent ? 0 : target.x) - reach
    y: (target === parent ? 0 : target.y) - reach
    width: target.width + 2 * reach
    height: target.height + 2 * reach
    margin: reach
    shadows: level.shadows
    Accessible.ignored: true
}
