// What one operation of the session machine caused: a start, an extension, the ending-soon warning,
// an end, or the overheating warning.
#pragma once

#include "Session/ActiveSession.h"
#include "Session/EndReason.h"
#include "Time/Date.h"

#include <utility>
#include <variant>

namespace tarnel {

class SessionEvent {
public:
    struct Started {
        ActiveSession session;
        bool operator==(const Started&) const = default;
    };
    struct Extended {
        Date endsAt;
        bool operator==(const Extended&) const = default;
    };
    struct EndingSoon {
        Date endsAt;
        bool operator==(const EndingSoon&) const = default;
    };
    struct Ended {
        SessionEnd end;
        bool operator==(const Ended&) const = default;
    };
    struct OverheatingWarning {
        bool operator==(const OverheatingWarning&) const = default;
    };
    using Value = std::variant<Started, Extended, EndingSoon, Ended, OverheatingWarning>;

    static SessionEvent started(ActiveSession session) {
        return SessionEvent{Started{std::move(session)}};
    }
    static SessionEvent extended(Date endsAt) { return SessionEvent{Extended{endsAt}}; }
    static SessionEvent endingSoon(Date endsAt) { return SessionEvent{EndingSoon{endsAt}}; }
    static SessionEvent ended(SessionEnd end) { return SessionEvent{Ended{end}}; }
    static SessionEvent overheatingWarning() { return SessionEvent{OverheatingWarning{}}; }

    const Value& value() const { return value_; }
    // The case's payload, or null when the event is of another case.
    template <class Case>
    const Case* as() const {
        return std::get_if<Case>(&value_);
    }

    bool operator==(const SessionEvent&) const = default;

private:
    explicit SessionEvent(Value value) : value_(std::move(value)) {}

    Value value_;
};

} // namespace tarnel
