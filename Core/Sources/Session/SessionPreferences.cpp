#include "Session/SessionPreferences.h"

#include "Session/SessionLimits.h"

namespace tarnel {

namespace {
constexpr Seconds kDefaultTimerDuration{3'600.0};
constexpr int kDefaultUntilHour = 18;
} // namespace

SessionPreferences SessionPreferences::defaults() {
    return SessionPreferences{SessionMode::timer, kDefaultTimerDuration,
                              TimeOfDay{kDefaultUntilHour, 0}, SessionOptions{false, false}};
}

SessionPlan SessionPreferences::plan(std::optional<Seconds> agentSafetyCap) const {
    switch (mode) {
    case SessionMode::timer:
        return SessionPlan::timer(SessionLimits::clampedDuration(timerDuration));
    case SessionMode::until:
        return SessionPlan::until(untilTime);
    case SessionMode::unlimited:
        return SessionPlan::unlimited();
    case SessionMode::agent:
        return SessionPlan::agent(agentSafetyCap);
    }
    return SessionPlan::unlimited();
}

} // namespace tarnel
