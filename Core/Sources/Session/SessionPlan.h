// What a session is asked to do: run a timer, run until a time of day, run until stopped, or follow
// the coding agents with an optional safety cap. Rebuilt from the stored preferences at each start.
#pragma once

#include "Scheduling/Calendar.h"
#include "Session/SessionMode.h"
#include "Session/TimeOfDay.h"
#include "Time/Date.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <variant>

namespace tarnel {

class SessionPlan {
public:
    struct Timer {
        Seconds duration;
        bool operator==(const Timer&) const = default;
    };
    struct Until {
        TimeOfDay time;
        bool operator==(const Until&) const = default;
    };
    struct Unlimited {
        bool operator==(const Unlimited&) const = default;
    };
    struct Agent {
        std::optional<Seconds> safetyCap;
        bool operator==(const Agent&) const = default;
    };
    using Value = std::variant<Timer, Until, Unlimited, Agent>;

    static SessionPlan timer(Seconds duration) { return SessionPlan{Timer{duration}}; }
    static SessionPlan until(TimeOfDay time) { return SessionPlan{Until{time}}; }
    static SessionPlan unlimited() { return SessionPlan{Unlimited{}}; }
    static SessionPlan agent(std::optional<Seconds> safetyCap) {
        return SessionPlan{Agent{safetyCap}};
    }

    const Value& value() const { return value_; }
    // The case's payload, or null when the plan is of another case.
    template <class Case>
    const Case* as() const {
        return std::get_if<Case>(&value_);
    }

    SessionMode mode() const;
    // Only timer and until plans can be extended.
    bool isExtendable() const;
    // The planned end of a session started at `start`: absent for unlimited plans and agent plans
    // without a cap; durations and caps are clamped to the session limits first.
    std::optional<Date> plannedEnd(Date start, const Calendar& calendar) const;

    bool operator==(const SessionPlan&) const = default;

private:
    explicit SessionPlan(Value value) : value_(value) {}

    Value value_;
};

} // namespace tarnel

template <>
struct std::hash<tarnel::SessionPlan> {
    std::size_t operator()(const tarnel::SessionPlan& plan) const noexcept;
};
