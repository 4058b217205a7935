/*
 * Builds the panel's display facts from the preferences, session and clock values passed in.
 * modeSetting picks the Timer or Until setting. Each stepper action is a closure holding a
 * modified copy of the preferences, which it hands whole to the writer when pressed. sessionClock
 * chooses a countdown or an elapsed clock. The other functions turn a start refusal, the agents'
 * hook connections and the active guardrails into the blocker, the start permission and a one-line
 * summary.
 */
#include "Panel/Views/DisplayFacts.h"

#include "Session/CountdownFormat.h"
#include "Session/DurationSteps.h"
#include "Texts/Common.h"
#include "Texts/Panel.h"
#include "Texts/Symbols.h"

#include <algorithm>
#include <cmath>

namespace tarnel {

namespace {

constexpr double kMinuteInSeconds = 60;
// A planned session shorter than this counts as this long, so the fraction never divides by 0.
constexpr double kShortestTotalSeconds = 1;

// Rounds up so a partial minute counts as a whole one. For example, 59 s left becomes 60 s and
// reads as one minute rather than zero, because duration drops leftover seconds.
Seconds roundedUpToMinute(Seconds seconds) {
    return Seconds{std::ceil(seconds.count() / kMinuteInSeconds) * kMinuteInSeconds};
}

// Captures the writer and the preferences by value, so the action outlives the caller's arguments.
// With an empty writer, a press does nothing.
std::function<void()> storing(const PreferencesWriter& write, SessionPreferences preferences) {
    return [write, preferences] {
        if (write) {
            write(preferences);
        }
    };
}

std::function<void()> storingDuration(const PreferencesWriter& write,
                                      const SessionPreferences& preferences,
                                      std::optional<Seconds> duration) {
    // With no step in this direction, the matching canDecrement or canIncrement is false. The
    // action is still a callable no-op rather than an empty std::function, which would throw if
    // invoked.
    if (!duration) {
        return [] {
        };
    }
    SessionPreferences changed = preferences;
    changed.timerDuration = *duration;
    return storing(write, changed);
}

ModeSetting timerSetting(const SessionPreferences& preferences, const Format& format,
                         const PreferencesWriter& write) {
    const Seconds duration = preferences.timerDuration;
    // An absent neighbour on the DurationSteps ladder disables that stepper button.
    const std::optional<Seconds> previous = DurationSteps::previous(duration);
    const std::optional<Seconds> next = DurationSteps::next(duration);
    return ModeSetting{
        .label = std::string{texts::kDurationLabel},
        .value = format.duration(duration),
        .spokenValue = format.spoken(duration),
        .detail = std::nullopt,
        .canDecrement = previous.has_value(),
        .canIncrement = next.has_value(),
        .decrement = storingDuration(write, preferences, previous),
        .increment = storingDuration(write, preferences, next),
    };
}

std::function<void()> storingUntil(const PreferencesWriter& write,
                                   const SessionPreferences& preferences, StepDirection direction) {
    SessionPreferences changed = preferences;
    // Until stepping has no bound here. Both buttons stay enabled, and each press stores the
    // result of TimeOfDay::stepped.
    changed.untilTime = preferences.untilTime.stepped(direction);
    return storing(write, changed);
}

ModeSetting untilSetting(const SessionPreferences& preferences, Date now, const Calendar& calendar,
                         const Format& format, const PreferencesWriter& write) {
    const TimeOfDay time = preferences.untilTime;
    // The detail counts down to this date, rounded up to a whole minute. The shown value is
    // resolved on the local day of now through the same calendar.
    const Date next = time.nextOccurrence(now, calendar);
    std::string value = format.time(time, calendar, now);
    return ModeSetting{
        .label = std::string{texts::kEndsAtLabel},
        .value = value,
        .spokenValue = value,
        .detail = std::string{texts::kInPrefix} + format.duration(roundedUpToMinute(next - now)),
        .canDecrement = true,
        .canIncrement = true,
        .decrement = storingUntil(write, preferences, StepDirection::backward),
        .increment = storingUntil(write, preferences, StepDirection::forward),
    };
}

SessionClock countdownClock(const ActiveSession& session, Date endsAt, Date now,
                            const Format& format) {
    const Seconds remaining = endsAt - now;
    // The total is the planned length, at least one second. For example, a start at 10:00, an end
    // at 11:00 and now at 10:45 give 900 / 3600 = 0.25. An overdue session's negative remaining is
    // clamped to 0.
    const double total = std::max((endsAt - session.startedAt).count(), kShortestTotalSeconds);
    return SessionClock{
        .clock = CountdownFormat::remaining(remaining),
        .subtitle = std::string{texts::kUntilPrefix} + format.time(endsAt),
        .spoken = std::string{texts::kSessionActivePrefix} + format.spoken(remaining) +
                  std::string{texts::kLeftSuffix},
        .remainingFraction = std::clamp(remaining.count() / total, 0.0, 1.0),
    };
}

SessionClock elapsedClock(const ActiveSession& session, Date now, const Format& format) {
    const Seconds elapsed = session.elapsed(now);
    // Agent sessions and other count-up sessions use different "since" wording before the start
    // time.
    const std::string_view prefix = session.mode() == SessionMode::agent
                                        ? texts::kAgentSincePrefix
                                        : texts::kUnlimitedSincePrefix;
    return SessionClock{
        .clock = CountdownFormat::elapsed(elapsed),
        .subtitle = std::string{prefix} + format.time(session.startedAt),
        .spoken = std::string{texts::kSessionActiveForPrefix} + format.spoken(elapsed),
        .remainingFraction = std::nullopt,
    };
}

} // namespace

// The writer is taken by value and copied into each stepper closure.
std::optional<ModeSetting> modeSetting(const SessionPreferences& preferences, Date now,
                                       const Calendar& calendar, const Format& format,
                                       PreferencesWriter write) {
    switch (preferences.mode) {
    case SessionMode::timer:
        return timerSetting(preferences, format, write);
    case SessionMode::until:
        return untilSetting(preferences, now, calendar, format, write);
    case SessionMode::unlimited:
    case SessionMode::agent:
        return std::nullopt;
    }
    return std::nullopt;
}

SessionClock sessionClock(const ActiveSession& session, Date now, const Format& format) {
    // Agent mode counts up even with an endsAt. Any other mode counts up only when endsAt is
    // absent.
    if (session.endsAt && session.mode() != SessionMode::agent) {
        return countdownClock(session, *session.endsAt, now, format);
    }
    return elapsedClock(session, now, format);
}

std::optional<StartBlocker> startBlocker(const std::optional<StartRefusal>& refusal) {
    if (!refusal) {
        return std::nullopt;
    }
    return StartBlocker{std::string{symbols::symbol(*refusal)}, texts::message(*refusal)};
}

// True exactly when startBlocker would return nothing.
bool canStartSession(const std::optional<StartRefusal>& refusal) {
    return !refusal.has_value();
}

bool hasConnectedAgent(const AgentConnections& connections) {
    // An empty table, or one with no entry equal to connected, gives false.
    return std::ranges::any_of(connections, [](const auto& entry) {
        return entry.second == HookSettingsFile::Connection::connected;
    });
}

// Other modes never need a connection, whatever the table holds.
bool needsAgentConnection(SessionMode mode, const AgentConnections& connections) {
    return mode == SessionMode::agent && !hasConnectedAgent(connections);
}

// Tests the three kinds in order. A guardrail that is none of them is described as charger
// required.
std::string shortDescription(const ActiveGuardrail& guardrail, const Format& format) {
    if (const auto* lowBattery = guardrail.as<ActiveGuardrail::LowBattery>()) {
        return std::string{texts::kStopsAtPrefix} + std::to_string(lowBattery->threshold) +
               std::string{texts::kPercentBatterySuffix};
    }
    if (const auto* batteryLimit = guardrail.as<ActiveGuardrail::BatteryTimeLimit>()) {
        return format.duration(batteryLimit->limit) + std::string{texts::kMaxOnBatterySuffix};
    }
    if (const auto* lidLimit = guardrail.as<ActiveGuardrail::ClosedLidLimit>()) {
        return format.duration(lidLimit->limit) + std::string{texts::kMaxWithLidClosedSuffix};
    }
    return std::string{texts::kChargerRequired};
}

std::optional<std::string> guardrailSummary(const std::vector<ActiveGuardrail>& guardrails,
                                            const Format& format) {
    if (guardrails.empty()) {
        return std::nullopt;
    }
    std::string summary;
    // The separator goes only between descriptions. One guardrail gives its description alone, and
    // two give the first, the dot separator, then the second.
    for (const ActiveGuardrail& guardrail : guardrails) {
        if (!summary.empty()) {
            summary += texts::kDotSeparator;
        }
        summary += shortDescription(guardrail, format);
    }
    return summary;
}

} // namespace tarnel
