// The rules of agent mode, stored inside the session settings under "agents": how long every agent
// must have been idle before the session ends, whether waiting for approval counts as done, and
// what happens afterwards.
#pragma once

#include "Agents/AgentActivity.h"
#include "Agents/AgentEndAction.h"

#include "JSON/OrderedJSON.h"
#include <optional>

namespace tarnel {

struct AgentPolicy {
    struct GraceRange {
        double lowerBound;
        double upperBound;
    };
    // Both ends included.
    static constexpr GraceRange graceRange{0.0, 900.0};
    // The countdown, in seconds, before a sleepNow or shutDown end action is carried out.
    static constexpr double forcedActionCountdown = 60.0;

    static constexpr double kDefaultGraceDelay = 120.0;

    // Seconds; stored as the user set it, never clamped: read effectiveGraceDelay instead.
    double graceDelay = kDefaultGraceDelay;
    bool waitingCountsAsFinished = true;
    AgentEndAction endAction = AgentEndAction::letSleep;

    // graceDelay clamped into graceRange (a NaN gives the lower bound).
    double effectiveGraceDelay() const;
    // Whether a session in this activity still keeps the machine awake.
    bool isBusy(AgentActivity activity) const;

    // {"graceDelay": number, "waitingCountsAsFinished": bool, "endAction": raw value}.
    OrderedJSON toJSON() const;
    // All three members are required with those types; unknown members are ignored. Any fault
    // rejects the whole policy, so the caller never mixes stored and default fields.
    static std::optional<AgentPolicy> fromJSON(const OrderedJSON& json);

    friend bool operator==(const AgentPolicy&, const AgentPolicy&) = default;
};

} // namespace tarnel
