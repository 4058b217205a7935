// Turns the key events of one grabbed key into key-up actions: one per press and release, so a
// key held down acts once, at its final release, however the server reports auto-repeat; and a key
// held when the grab began never acts for that hold, whose repeated presses the grab takes too.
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
    // `heldAtStart`: the key was down when the grab began.
    explicit GlobalShortcutReleaseTracker(std::uint8_t keyCode, bool heldAtStart = false)
        : keyCode_(keyCode), heldSinceBefore_(heldAtStart) {}

    // The key events read together from the server, in order; answers how many releases act.
    // A release directly followed by a press of the key at the same time is the server's
    // auto-repeat where it cannot report repeats as presses alone; a release without a press
    // seen before (the key was held when the grab began) does not act, nor do the presses of a
    // hold that began before the grab.
    int actingReleases(std::span<const ShortcutKeyEvent> batch);
    // The key was found up after every event handed in so far: a hold from before the grab, whose
    // release went elsewhere, is over.
    void keyWentUp() { heldSinceBefore_ = false; }
    bool waitsForKeyUp() const { return heldSinceBefore_; }

private:
    std::uint8_t keyCode_;
    bool pressed_ = false;
    bool heldSinceBefore_;
};

} // namespace tarnel
