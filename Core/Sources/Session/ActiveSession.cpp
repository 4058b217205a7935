#include "Session/ActiveSession.h"

#include <algorithm>

namespace tarnel {

namespace {

// Keeps a stretch's start while its condition holds, starts it at `now` when it begins, and
// clears it when the condition is gone.
void followStretch(std::optional<Date>& since, bool holds, Date now) {
    if (!holds) {
        since.reset();
    } else if (!since) {
        since = now;
    }
}

} // namespace

std::optional<Seconds> ActiveSession::remaining(Date at) const {
    if (!endsAt) {
        return std::nullopt;
    }
    return std::max(*endsAt - at, Seconds{0.0});
}

Seconds ActiveSession::elapsed(Date at) const {
    return std::max(at - startedAt, Seconds{0.0});
}

void ActiveSession::track(const SessionConditions& conditions, bool closedLidEngaged, Date now) {
    followStretch(onBatterySince, conditions.power.isOnBattery(), now);
    followStretch(closedLidEngagedSince, closedLidEngaged, now);
}

} // namespace tarnel
