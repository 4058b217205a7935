/*
 * Maps session modes to and from their raw strings and JSON string values.
 */
#include "Session/SessionMode.h"

#include <string>

namespace tarnel {

std::string_view rawValue(SessionMode mode) {
    switch (mode) {
    case SessionMode::timer:
        return "timer";
    case SessionMode::until:
        return "until";
    case SessionMode::unlimited:
        return "unlimited";
    case SessionMode::agent:
        return "agent";
    }
    // Reached only for a value outside the enum, which is then written as timer.
    return "timer";
}

std::optional<SessionMode> sessionModeFromRawValue(std::string_view raw) {
    // A linear search over the four modes, so reading matches exactly what rawValue writes.
    for (SessionMode mode : allSessionModes) {
        if (rawValue(mode) == raw) {
            return mode;
        }
    }
    return std::nullopt;
}

OrderedJSON toJSON(SessionMode mode) {
    return OrderedJSON::string(std::string{rawValue(mode)});
}

std::optional<SessionMode> sessionModeFromJSON(const OrderedJSON& json) {
    const std::optional<std::string> text = json.stringValue();
    return text ? sessionModeFromRawValue(*text) : std::nullopt;
}

} // namespace tarnel
