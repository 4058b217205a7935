// What the next session starts with: its mode, the timer duration, the until time and the options.
// Stored between launches; the plan of a session is made from it at each start.
#pragma once

#include "Records/SessionRecordCoding.h"
#include "Session/SessionMode.h"
#include "Session/SessionOptions.h"
#include "Session/SessionPlan.h"
#include "Session/TimeOfDay.h"
#include "Time/Date.h"

#include "JSON/OrderedJSON.h"
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

struct SessionPreferences {
    SessionPreferences(SessionMode mode, Seconds timerDuration, TimeOfDay untilTime,
                       SessionOptions options)
        : mode(mode), timerDuration(timerDuration), untilTime(untilTime), options(options) {}

    // A first launch's choices: a one-hour timer, until 18:00, both options off.
    static SessionPreferences defaults();

    // The plan of a session started from these preferences. The timer duration is clamped to the
    // session limits here, not in the record; the agent cap is passed on unchanged.
    SessionPlan plan(std::optional<Seconds> agentSafetyCap) const;

    // Every key is written: "mode", "timerDuration", "untilTime", "options". Fails only for a
    // timer duration that is not finite.
    std::expected<OrderedJSON, SessionRecordError> toJSON() const;
    // Strict: every key is required with its type and an exact mode raw value; one bad field fails
    // the whole record. The until time is clamped; the duration is taken unchanged.
    static std::expected<SessionPreferences, SessionRecordError> fromJSON(const OrderedJSON& json);

    // The stored bytes: the JSON form as compact UTF-8 text.
    std::expected<std::string, SessionRecordError> encoded() const;
    static std::expected<SessionPreferences, SessionRecordError> decoded(std::string_view bytes);

    SessionMode mode;
    // As chosen by the user; not clamped.
    Seconds timerDuration;
    TimeOfDay untilTime;
    SessionOptions options;

    bool operator==(const SessionPreferences&) const = default;
};

} // namespace tarnel
