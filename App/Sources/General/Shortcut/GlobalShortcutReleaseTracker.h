// Turns the key events of one grabbed key into key-up actions: one per press and release, so a
// key held down acts once, at its final release, however the server reports auto-repeat.
#pragma once

#include <cstdint>
#include <span>

namespace tarnel {

struct ShortcutKeyEvent {
    bool pressed = false;
    std::uint8_t keyCode = 0;
    std::uint32_t time = 0;
};

class GlobalShortcutReleaseTracker {
public:
    explicit GlobalShortcutReleaseTracker(std::uint8_t keyCode) : keyCode_(keyCode) {}

    // The key events read together from the server, in order; answers how many releases act.
    // A release directly followed by a press of the key at the same time is the server's
    // auto-repeat where it cannot report repeats as presses alone; a release without a press
    // seen before (the key was held when the grab began) does not act.
    int actingReleases(std::span<const ShortcutKeyEvent> batch);

private:
    std::uint8_t keyCode_;
    bool pressed_ = false;
};

} // namespace tarnel
