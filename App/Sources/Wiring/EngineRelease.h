// What the shared QML engine lets go of: the panel, closed for a while, lets go of its window, and
// the engine of what it compiled for it, unless another window still draws with that.
#pragma once

#include "Panel/PanelController.h"
#include "Wiring/SharedEngine.h"

namespace tarnel {

// Also hands the memory the panel's drawing held back to the system each time it closes. The
// engine must outlive the panel's callbacks.
void releaseEngineWithPanel(PanelController& panel, SharedEngine& engine);

} // namespace tarnel
