// What the next session starts with: its mode, the timer duration, the until time and the options.
// Stored between launches; the plan of a session is made from it at each start.
#pragma once

#include "Scheduling/Date.h"
#include "Session/SessionMode.h"
#include "Session/SessionOptions.h"
#include "Session/SessionPlan.h"
#include "Session/TimeOfDay.h"

#include <optional>

namespace tarnel {

struct SessionPreferences {
    SessionPreferences(SessionMode mode, Seconds timerDuration, TimeOfDay untilTime,
                       SessionOptions options)
        : mode(mode), timerDuration(timerDuration), untilTime(untilTime), options(options) {}

    // A first launch's choices: a one-hour timer, until 18:00, both options off.
    static SessionPreferences defaults();

    // The plan of a session started from these preferences. The timer duration is clamped to the
    // session limits here, not in the record; the agent cap is passed on unchanged.
    SessionPlan plan(std::optional<Seconds> agentSafetyCap) const;

    SessionMode mode;
    // As chosen by the user; not clamped.
    Seconds timerDuration;
    TimeOfDay untilTime;
    SessionOptions options;

    bool operator==(const SessionPreferences&) const = default;
};

} // namespace tarnel
