// What happens once the agents of an agent-mode session are done: the machine's usual sleep
// behaviour, sleep at once, or shut down. Stored by its raw value, the case name.
#pragma once

#include "JSON/OrderedJSON.h"
#include <array>
#include <optional>
#include <string_view>

namespace tarnel {

enum class AgentEndAction { letSleep, sleepNow, shutDown };

inline constexpr std::array<AgentEndAction, 3> allAgentEndActions{
    AgentEndAction::letSleep, AgentEndAction::sleepNow, AgentEndAction::shutDown};

std::string_view rawValue(AgentEndAction action);
// Only an exact, case-sensitive raw value names an action.
std::optional<AgentEndAction> agentEndActionFromRawValue(std::string_view text);

OrderedJSON toJSON(AgentEndAction action);
std::optional<AgentEndAction> agentEndActionFromJSON(const OrderedJSON& json);

} // namespace tarnel
