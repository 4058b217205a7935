// The rules a running session follows: the charger and battery rules, the closed-lid rule, the
// agent safety cap and the agent policy. Stored between launches and read back part by part, so
// that one damaged part does not cost the others.
#pragma once

#include "Agents/AgentPolicy.h"
#include "ClosedLid/ClosedLidPolicy.h"
#include "Energy/EnergyPolicy.h"
#include "Records/SessionRecordCoding.h"
#include "Time/Date.h"

#include "JSON/OrderedJSON.h"
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

struct SessionSettings {
    // Twelve hours.
    static constexpr Seconds defaultAgentSafetyCap{43'200.0};

    SessionSettings(EnergyPolicy energy, ClosedLidPolicy closedLid,
                    std::optional<Seconds> agentSafetyCap, AgentPolicy agents)
        : energy(energy), closedLid(closedLid), agentSafetyCap(agentSafetyCap), agents(agents) {}

    // The default energy and closed-lid policies, a 12-hour cap and the default agent policy.
    static SessionSettings defaults();

    // Writes "energy", "closedLid", "agentSafetyCap" (null without a cap) and "agents". Fails only
    // for a number that is not finite.
    std::expected<OrderedJSON, SessionRecordError> toJSON() const;
    // Tolerant: a missing, null or unreadable "energy", "closedLid" or "agents" part is replaced
    // whole by its default. A missing "agentSafetyCap" is the 12-hour default, null is no cap; a
    // cap of any type other than a number or null fails the whole record, as does a value that is
    // not an object.
    static std::expected<SessionSettings, SessionRecordError> fromJSON(const OrderedJSON& json);

    // The stored bytes: the JSON form as compact UTF-8 text.
    std::expected<std::string, SessionRecordError> encoded() const;
    static std::expected<SessionSettings, SessionRecordError> decoded(std::string_view bytes);

    EnergyPolicy energy;
    ClosedLidPolicy closedLid;
    // The longest an agent-mode session may run; absent means no cap. Not clamped here.
    std::optional<Seconds> agentSafetyCap;
    AgentPolicy agents;

    bool operator==(const SessionSettings&) const = default;
};

} // namespace tarnel
