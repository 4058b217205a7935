/*
 * Converts each end action to and from its raw value, the case name, and wraps that text as a JSON
 * string; reading JSON goes through the raw value, so both paths accept the same spellings.
 */
#include "Agents/AgentEndAction.h"

#include <string>

namespace tarnel {

std::string_view rawValue(AgentEndAction action) {
    switch (action) {
    case AgentEndAction::letSleep:
        return "letSleep";
    case AgentEndAction::sleepNow:
        return "sleepNow";
    case AgentEndAction::shutDown:
        return "shutDown";
    }
    // Reached only for a value outside the three enumerators, which then reads as letSleep.
    return "letSleep";
}

std::optional<AgentEndAction> agentEndActionFromRawValue(std::string_view text) {
    for (const AgentEndAction action : allAgentEndActions) {
        if (rawValue(action) == text) {
            return action;
        }
    }
    return std::nullopt;
}

OrderedJSON toJSON(AgentEndAction action) {
    return OrderedJSON::string(std::string{rawValue(action)});
}

std::optional<AgentEndAction> agentEndActionFromJSON(const OrderedJSON& json) {
    const auto text = json.stringValue();
    return text ? agentEndActionFromRawValue(*text) : std::nullopt;
}

} // namespace tarnel
