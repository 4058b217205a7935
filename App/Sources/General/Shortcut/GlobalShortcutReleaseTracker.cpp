/*
 * Counts, within each batch, the releases of the tracked key that end a press seen after the grab
 * began. pressed_ and heldSinceBefore_ carry over between batches, so a hold split across two
 * reads still acts once.
 */
#include "General/Shortcut/GlobalShortcutReleaseTracker.h"

namespace tarnel {
namespace {

bool isRepeatPair(const ShortcutKeyEvent& release, const ShortcutKeyEvent& next) {
    return next.pressed && next.keyCode == release.keyCode && next.time == release.time;
}

} // namespace

int GlobalShortcutReleaseTracker::actingReleases(std::span<const ShortcutKeyEvent> batch) {
    int acting = 0;
    for (std::size_t index = 0; index < batch.size(); ++index) {
        const ShortcutKeyEvent& event = batch[index];
        if (event.keyCode != keyCode_) {
            continue;
        }
        if (event.pressed) {
            pressed_ = !heldSinceBefore_;
            continue;
        }
        // This release is skipped as auto-repeat, and pressed_ stays set for the final release.
        if (index + 1 < batch.size() && isRepeatPair(event, batch[index + 1])) {
            continue;
        }
        if (pressed_) {
            ++acting;
        }
        pressed_ = false;
        heldSinceBefore_ = false;
    }
    return acting;
}

} // namespace tarnel
