// The session machine's state: idle with how the last session ended, or active with the running
// session.
#pragma once

#include "Session/ActiveSession.h"
#include "Session/EndReason.h"

#include <optional>
#include <utility>
#include <variant>

namespace tarnel {

class SessionState {
public:
    struct Idle {
        // How the most recent session of this run ended; absent before the first end.
        std::optional<SessionEnd> lastEnd;
        bool operator==(const Idle&) const = default;
    };
    using Value = std::variant<Idle, ActiveSession>;

    static SessionState idle(std::optional<SessionEnd> lastEnd) {
        return SessionState{Idle{lastEnd}};
    }
    static SessionState active(ActiveSession session) { return SessionState{std::move(session)}; }

    const Value& value() const { return value_; }

    // The running session, or null while idle. The mutable form lets the machine change the
    // session in place.
    const ActiveSession* activeSession() const { return std::get_if<ActiveSession>(&value_); }
    ActiveSession* activeSession() { return std::get_if<ActiveSession>(&value_); }
    bool isActive() const { return activeSession() != nullptr; }
    // The idle case's last end; absent while a session runs.
    std::optional<SessionEnd> lastEnd() const {
        const Idle* idleState = std::get_if<Idle>(&value_);
        return idleState != nullptr ? idleState->lastEnd : std::nullopt;
    }

    bool operator==(const SessionState&) const = default;

private:
    explicit SessionState(Value value) : value_(std::move(value)) {}

    Value value_;
};

} // namespace tarnel
