// When the shared QML engine goes: the panel, closed for a while, lets go of its window, and the
// engine with what it compiled and cached goes too unless another window still draws with it.
#pragma once

#include "Onboarding/FirstRunWindowController.h"
#include "Panel/PanelController.h"
#include "Settings/SettingsWindowController.h"
#include "Wiring/SharedEngine.h"

namespace tarnel {

// Also hands the memory the panel's drawing held back to the system each time it closes. The
// windows and the engine must outlive the panel's callbacks.
void releaseEngineWithPanel(PanelController& panel, const SettingsWindowController& settings,
                            const FirstRunWindowController& firstRun, SharedEngine& engine);

} // namespace tarnel
