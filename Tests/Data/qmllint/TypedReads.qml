import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel

// Reads of design tokens kept in typed properties and of a view model's values, each checked by
// the linter against the types: the test of the linter's reads misspells them one at a time.
Item {
    id: root

    property PanelViewAdapter panelModel
    readonly property PaletteTokens palette: DS.paletteFor(true)
    readonly property MotionToken motion: DS.motion.resolved(DS.motion.morph, DS.reduceMotion)

    readonly property color secondary: root.palette.textSecondary
    readonly property int duration: root.motion.duration
    readonly property color ivory: DS.immersive.ivory
    readonly property font caption: DS.typo.caption
    readonly property string primaryTitle: root.panelModel.view.primaryTitle
}
