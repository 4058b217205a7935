/*
 * Maps each AgentSignal to its case-name text and back, and wraps that text as a JSON string.
 * Decoding goes through the text, so JSON that is not a string, or a string that names no case,
 * yields no signal.
 */
#include "AgentLine/AgentSignal.h"

#include <string>

namespace tarnel {

std::string_view rawValue(AgentSignal signal) {
    switch (signal) {
    case AgentSignal::sessionStarted:
        return "sessionStarted";
    case AgentSignal::working:
        return "working";
    case AgentSignal::waitingForApproval:
        return "waitingForApproval";
    case AgentSignal::finished:
        return "finished";
    case AgentSignal::sessionEnded:
        return "sessionEnded";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; such a
    // value falls back to the working text.
    return "working";
}

std::optional<AgentSignal> agentSignalFromRawValue(std::string_view text) {
    for (const AgentSignal signal : allAgentSignals) {
        if (rawValue(signal) == text) {
            return signal;
        }
    }
    return std::nullopt;
}

OrderedJSON toJSON(AgentSignal signal) {
    return OrderedJSON::string(std::string{rawValue(signal)});
}

std::optional<AgentSignal> agentSignalFromJSON(const OrderedJSON& json) {
    const auto text = json.stringValue();
    return text ? agentSignalFromRawValue(*text) : std::nullopt;
}

} // namespace tarnel
