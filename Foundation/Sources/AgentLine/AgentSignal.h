// What one agent hook call reports about its session. Named by the case name on the wire.
#pragma once

#include "JSON/OrderedJSON.h"
#include <array>
#include <optional>
#include <string_view>

namespace tarnel {

enum class AgentSignal { sessionStarted, working, waitingForApproval, finished, sessionEnded };

inline constexpr std::array<AgentSignal, 5> allAgentSignals{
    AgentSignal::sessionStarted, AgentSignal::working, AgentSignal::waitingForApproval,
    AgentSignal::finished, AgentSignal::sessionEnded};

std::string_view rawValue(AgentSignal signal);
// Only an exact, case-sensitive case name names a signal.
std::optional<AgentSignal> agentSignalFromRawValue(std::string_view text);

OrderedJSON toJSON(AgentSignal signal);
std::optional<AgentSignal> agentSignalFromJSON(const OrderedJSON& json);

} // namespace tarnel
