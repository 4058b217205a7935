// One running session: its plan, start and planned end, its options, the starts of its current
// stretches on battery and with closed-lid mode engaged, and its pending warnings.
#pragma once

#include "Session/SessionConditions.h"
#include "Session/SessionMode.h"
#include "Session/SessionOptions.h"
#include "Session/SessionPlan.h"
#include "Time/Date.h"

#include <optional>

namespace tarnel {

struct ActiveSession {
    // What the session was started for; never changes.
    SessionPlan plan;
    // The instant of the start; never changes.
    Date startedAt;
    // Absent for unlimited plans and agent plans without a cap; moved later by an extension.
    std::optional<Date> endsAt;
    SessionOptions options;
    // First instant of the current uninterrupted stretch on battery; absent on the charger.
    std::optional<Date> onBatterySince;
    // First instant of the current uninterrupted stretch with closed-lid mode engaged.
    std::optional<Date> closedLidEngagedSince;
    // The ending-soon event is still due before the planned end.
    bool endingSoonPending;
    // The next serious or critical reading may raise the overheating warning.
    bool heatWarningArmed = true;

    SessionMode mode() const { return plan.mode(); }

    // Seconds left until the planned end, never below 0; absent without a planned end.
    std::optional<Seconds> remaining(Date at) const;
    // Seconds since the start, never below 0.
    Seconds elapsed(Date at) const;

    // Starts or clears the battery and closed-lid stretches for one evaluation: a stretch starts at
    // the first evaluation that sees its condition and restarts after any evaluation that does not.
    void track(const SessionConditions& conditions, bool closedLidEngaged, Date now);

    bool operator==(const ActiveSession&) const = default;
};

} // namespace tarnel
