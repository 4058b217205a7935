#include "Wiring/EngineRelease.h"

#include "Wiring/AllocatorPolicy.h"

namespace tarnel {

void releaseEngineWithPanel(PanelController& panel, SharedEngine& engine) {
    panel.setOnReleased([&engine] {
        engine.trim();
        // The allocator keeps what was freed for later; an idle tray application hands it back.
        handBackFreedMemory();
    });
    // What the closed panel's drawing held goes back to the system at once.
    panel.setOnHidden(handBackFreedMemory);
}

} // namespace tarnel
