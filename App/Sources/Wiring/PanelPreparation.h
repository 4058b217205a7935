// What the panel's first opening would otherwise make while the user waits and that is neither the
// QML engine nor the panel, which that opening makes: the system font and the desktop's icon theme,
// made once the application has started.
#pragma once

namespace tarnel {

// Runs on the main loop's first turn. The font database and the icon theme's index hold about
// 0.5 MB; the engine and the panel's types, made too, held 5 MB more at rest.
void preparePanelOnFirstTurn();

} // namespace tarnel
