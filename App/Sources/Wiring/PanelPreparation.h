// What the panel's first opening would otherwise make while the user waits, made once the
// application has started: the shared engine with the panel's types, the system font, the
// desktop's icon theme and, where a compositor shows it, the blur of the panel's outer shadow.
#pragma once

#include "Wiring/SharedEngine.h"

#include <QUrl>

namespace tarnel {

// Runs on the main loop's first turn. It leaves the application at rest in the state a released
// panel leaves it in (about 5 MB more than none), and halves the first opening. `engine` must
// outlive the loop.
void preparePanelOnFirstTurn(SharedEngine& engine, QUrl panel);

} // namespace tarnel
