// Shared vocabulary of the session engine's tests: a fixed day in UTC, times of that day, readings
// and conditions with sensible defaults, and events written as short texts for readable tables.
#pragma once

#include "Scheduling/Calendar.h"
#include "Session/SessionConditions.h"
#include "Session/SessionEvent.h"
#include "Session/SessionSettings.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tarnel::test {

// 2024-03-01 00:00:00 UTC.
inline constexpr double kTestDayUnixSeconds = 1'709'251'200.0;

// An instant of the test day (hours past 23 run into the next days).
inline Date at(int hour, int minute, double second = 0) {
    // at(10, 6, 30) is 36000 + 360 + 30 = 36390 seconds past the test day's midnight.
    return dateFromUnixSeconds(kTestDayUnixSeconds + hour * 3600.0 + minute * 60.0 + second);
}

// "10:06" or "10:06:30", counted from the test day's midnight.
inline std::string timeText(Date date) {
    const double sinceMidnight = unixSeconds(date) - kTestDayUnixSeconds;
    // Flooring keeps whole seconds: 36390 s gives "10:06:30", 36360 s gives "10:06", and 90000 s
    // gives "25:00", since hours are not wrapped at 24.
    const auto whole = static_cast<long long>(std::floor(sinceMidnight));
    char text[32];
    // A time on a whole minute with a fractional part, such as 36360.5 s, fails the second test
    // and prints as "10:06:00".
    if (whole % 60 == 0 && sinceMidnight == static_cast<double>(whole)) {
        std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 3600, whole / 60 % 60);
    } else {
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    }
    return text;
}

inline std::string endReasonText(const EndReason& reason) {
    switch (reason.kind()) {
    case EndReason::Kind::lowBattery:
        // A missing level prints as -1, so a low-battery end with no reading reads "lowBattery
        // -1".
        return "lowBattery " + std::to_string(reason.level().value_or(-1));
    case EndReason::Kind::stoppedByUser:
        return "stoppedByUser";
    case EndReason::Kind::timeElapsed:
        return "timeElapsed";
    case EndReason::Kind::systemSleep:
        return "systemSleep";
    case EndReason::Kind::appTerminated:
        return "appTerminated";
    case EndReason::Kind::chargerDisconnected:
        return "chargerDisconnected";
    case EndReason::Kind::batteryTimeLimit:
        return "batteryTimeLimit";
    case EndReason::Kind::closedLidTimeLimit:
        return "closedLidTimeLimit";
    case EndReason::Kind::overheating:
        return "overheating";
    case EndReason::Kind::agentsFinished:
        return "agentsFinished";
    case EndReason::Kind::safetyCapReached:
        return "safetyCapReached";
    }
    // Reached only for a kind outside the listed enumerators.
    return "?";
}

// "started 10:00", "extended 11:15", "endingSoon 10:06", "ended timeElapsed 10:06",
// "overheatingWarning".
inline std::string eventText(const SessionEvent& event) {
    // Tried in turn; an event matching none of the four kinds is taken to be the overheating
    // warning.
    if (const auto* started = event.as<SessionEvent::Started>()) {
        return "started " + timeText(started->session.startedAt);
    }
    if (const auto* extended = event.as<SessionEvent::Extended>()) {
        return "extended " + timeText(extended->endsAt);
    }
    if (const auto* endingSoon = event.as<SessionEvent::EndingSoon>()) {
        return "endingSoon " + timeText(endingSoon->endsAt);
    }
    if (const auto* ended = event.as<SessionEvent::Ended>()) {
        // For example "ended lowBattery 15 10:06" or "ended timeElapsed 11:00".
        return "ended " + endReasonText(ended->end.reason) + " " + timeText(ended->end.date);
    }
    return "overheatingWarning";
}

// Keeps the order of the events, so a whole sequence can be compared with one table of texts.
inline std::vector<std::string> eventTexts(const std::vector<SessionEvent>& events) {
    std::vector<std::string> texts;
    for (const auto& event : events) {
        texts.push_back(eventText(event));
    }
    return texts;
}

// The boolean is true on the charger and false on battery; a nullopt level stands for an unknown
// charge.
inline PowerSnapshot onCharger(std::optional<int> level = 80) {
    return PowerSnapshot{true, level};
}
inline PowerSnapshot onBattery(std::optional<int> level = 80) {
    return PowerSnapshot{false, level};
}

// On the charger of a laptop, nominal heat, helper not installed, lid open.
struct ConditionsBuilder {
    PowerSnapshot power = onCharger();
    ThermalLevel thermal = ThermalLevel::nominal;
    HelperStatus helper = HelperStatus::notInstalled();
    bool lidSleepDisabled = false;
    bool lidClosedWithoutExternalDisplay = false;

    // Implicit, so a builder can be passed wherever conditions are expected after changing only
    // the fields a test cares about.
    operator SessionConditions() const {
        return SessionConditions(power, thermal, helper, lidSleepDisabled,
                                 lidClosedWithoutExternalDisplay);
    }
};

// Settings built from the defaults by named changes.
struct SettingsBuilder {
    // Each named change edits one field of the defaults and returns the builder, so changes chain.
    SessionSettings settings = SessionSettings::defaults();

    SettingsBuilder& requiresACPower(bool on) {
        settings.energy.requiresACPower = on;
        return *this;
    }
    SettingsBuilder& stopsOnLowBattery(bool on) {
        settings.energy.stopsOnLowBattery = on;
        return *this;
    }
    SettingsBuilder& lowBatteryThreshold(int percent) {
        settings.energy.lowBatteryThreshold = percent;
        return *this;
    }
    SettingsBuilder& batteryTimeLimit(std::optional<double> seconds) {
        // nullopt removes the limit; a number is taken as seconds.
        settings.energy.batteryTimeLimit =
            seconds ? std::optional<Seconds>(Seconds{*seconds}) : std::nullopt;
        return *this;
    }
    SettingsBuilder& continuesOnBattery(bool on) {
        settings.closedLid.continuesOnBattery = on;
        return *this;
    }
    // Returns a copy, so the builder can be changed further and converted again.
    operator SessionSettings() const { return settings; }
};

} // namespace tarnel::test
