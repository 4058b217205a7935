/*
 * Runs one countdown at a time on the continuous timer. The pending value is both what observers
 * show and the token the timer callback checks, so a countdown that was replaced or cancelled does
 * nothing when it fires.
 */
#include "Agents/ForcedEndAction.h"

#include <utility>

namespace tarnel {

ForcedEndAction::ForcedEndAction(ContinuousTimer& timer, Seconds countdown)
    : timer_(timer), countdown_(countdown) {}

// Releasing the handle disarms the countdown: nothing is performed for an object that is gone.
ForcedEndAction::~ForcedEndAction() = default;

void ForcedEndAction::schedule(AgentEndAction action, Date now) {
    if (action == AgentEndAction::letSleep) {
        return;
    }
    if (task_) {
        std::exchange(task_, nullptr)->cancel();
    }
    const Pending next{action, now + countdown_};
    pending_.set(next);
    task_ = timer_.wait(countdown_, [this, next] { countdownEnded(next); });
}

void ForcedEndAction::cancel() {
    if (!pending_.peek()) {
        return;
    }
    if (task_) {
        std::exchange(task_, nullptr)->cancel();
    }
    pending_.set(std::nullopt);
    if (onCancel_) {
        onCancel_();
    }
}

void ForcedEndAction::countdownEnded(const Pending& expected) {
    if (pending_.peek() != expected) {
        return;
    }
    // Cleared before perform runs, so a perform that schedules a new countdown keeps its new task.
    task_ = nullptr;
    pending_.set(std::nullopt);
    if (perform_) {
        perform_(expected.action);
    }
}

} // namespace tarnel
