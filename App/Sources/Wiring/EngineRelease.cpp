#include "Wiring/EngineRelease.h"

#include "Wiring/AllocatorPolicy.h"

namespace tarnel {

void releaseEngineWithPanel(PanelController& panel, const SettingsWindowController& settings,
                            const FirstRunWindowController& firstRun, SharedEngine& engine) {
    panel.setOnReleased([&settings, &firstRun, &engine] {
        if (settings.window() == nullptr && firstRun.window() == nullptr) {
            engine.release();
        }
        // The allocator keeps what was freed for later; an idle tray application hands it back.
        handBackFreedMemory();
    });
    // What the closed panel's drawing held goes back to the system at once.
    panel.setOnHidden(handBackFreedMemory);
}

} // namespace tarnel
