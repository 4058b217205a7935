#include "Session/SessionMode.h"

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
    return "timer";
}

std::optional<SessionMode> sessionModeFromRawValue(std::string_view raw) {
    for (SessionMode mode : allSessionModes) {
        if (rawValue(mode) == raw) {
            return mode;
        }
    }
    return std::nullopt;
}

} // namespace tarnel
