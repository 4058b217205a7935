pragma Singleton
import QtQuick
import Tarnel.DesignSystem
import Tarnel.Panel

// The colours of the tints the panel's views ask for, on the panel's dark surfaces.
QtObject {
    readonly property PaletteTokens palette: DS.paletteFor(true)

    // Undefined for no tint, which leaves the drawing its own colour.
    function colour(tint: int): var {
        switch (tint) {
        case ViewTint.StatusWarning:
            return palette.statusWarning
        case ViewTint.StatusActive:
            return palette.statusActive
        case ViewTint.TextSecondary:
            return palette.textSecondary
        }
        return undefined
    }
}
