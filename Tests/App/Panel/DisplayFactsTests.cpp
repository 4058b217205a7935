/*
 * Tests the panel's view facts built from session preferences and state. modeSetting turns timer
 * and until preferences into a labelled stepper whose halves store new preferences through a
 * PreferencesWriter. The ModeSettingTest fixture captures those writes in order so each case can
 * check what a step stored. sessionClock renders a running session's clock, subtitle, spoken text
 * and remaining fraction. startBlocker, needsAgentConnection and guardrailSummary are checked for
 * when they yield nothing and for the text they produce.
 */
#include "CaseName.h"
#include "Panel/Views/DisplayFacts.h"
#include "PanelTestSupport.h"
#include "TestDates.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tarnel {
namespace {

using test::runningSession;
using test::utcDate;

// Both session options are false; a one-hour timer and an 18:00 end time are the defaults, so each
// case sets only what it checks.
SessionPreferences preferencesWith(SessionMode mode, double timerSeconds = 3600,
                                   TimeOfDay until = TimeOfDay{18, 0}) {
    return SessionPreferences{mode, Seconds{timerSeconds}, until, SessionOptions{false, false}};
}

// Records what the stepping actions store.
struct StoredPreferences {
    // Each call of the writer appends here, so the vector's order is the order of the steps.
    std::vector<SessionPreferences> writes;
    // The lambda captures this, so the writer must not outlive this object; in the fixture both
    // live for the whole test.
    PreferencesWriter writer() {
        return [this](const SessionPreferences& preferences) {
            writes.push_back(preferences);
        };
    }
};

class ModeSettingTest : public ::testing::Test {
protected:
    // A UTC calendar matches the dates built by utcDate, so until-mode details are computed in the
    // same zone the cases are written in.
    std::optional<ModeSetting> setting(const SessionPreferences& preferences, Date now) {
        return modeSetting(preferences, now, Calendar::utc(), english.format, stored.writer());
    }

    test::EnglishFormat english;
    StoredPreferences stored;
};

// Only timer and until modes have a value to step; the other two modes yield no setting at all.
TEST_F(ModeSettingTest, UnlimitedAndAgentHaveNone) {
    const Date now = utcDate(2026, 5, 4, 10);
    EXPECT_FALSE(setting(preferencesWith(SessionMode::unlimited), now).has_value());
    EXPECT_FALSE(setting(preferencesWith(SessionMode::agent), now).has_value());
}

// Both increments store 600 rather than 600 then a larger value: each step starts from the 420 the
// setting was built with, and a write does not feed back into the setting.
TEST_F(ModeSettingTest, StepsWorkFromTheValueTheSettingWasBuiltWith) {
    const std::optional<ModeSetting> timer =
        setting(preferencesWith(SessionMode::timer, 420), utcDate(2026, 5, 4, 10));
    ASSERT_TRUE(timer.has_value());
    timer->increment();
    timer->increment();
    ASSERT_EQ(stored.writes.size(), 2U);
    EXPECT_EQ(stored.writes[0].timerDuration, Seconds{600});
    EXPECT_EQ(stored.writes[1].timerDuration, Seconds{600});
    EXPECT_EQ(stored.writes[1].mode, SessionMode::timer);
}

struct TimerCase {
    const char* name;
    double seconds;
    std::string value;
    std::string spokenValue;
    std::optional<double> decrementedTo; // absent: the minus half is disabled and stores nothing
    // Absent means the plus half is disabled, so an increment must store nothing.
    std::optional<double> incrementedTo;
};

TARNEL_PRINTS_CASE_NAME(TimerCase)

class TimerSettingTest : public ModeSettingTest, public ::testing::WithParamInterface<TimerCase> {};

// The decrement is called whether or not it is enabled, so a disabled minus half is also exercised
// without being expected to store anything.
TEST_P(TimerSettingTest, ValueAndSteps) {
    const TimerCase& c = GetParam();
    const std::optional<ModeSetting> timer =
        setting(preferencesWith(SessionMode::timer, c.seconds), utcDate(2026, 5, 4, 10));
    ASSERT_TRUE(timer.has_value());
    EXPECT_EQ(timer->label, "Duration");
    EXPECT_EQ(timer->value, c.value);
    EXPECT_EQ(timer->spokenValue, c.spokenValue);
    EXPECT_FALSE(timer->detail.has_value());
    EXPECT_EQ(timer->canDecrement, c.decrementedTo.has_value());
    EXPECT_EQ(timer->canIncrement, c.incrementedTo.has_value());

    timer->decrement();
    if (c.decrementedTo) {
        ASSERT_EQ(stored.writes.size(), 1U);
        EXPECT_EQ(stored.writes.back().timerDuration, Seconds{*c.decrementedTo});
    }
    // Counting after the decrement keeps the increment check valid whether or not the decrement
    // stored something.
    const std::size_t writesBefore = stored.writes.size();
    timer->increment();
    if (c.incrementedTo) {
        ASSERT_EQ(stored.writes.size(), writesBefore + 1);
        EXPECT_EQ(stored.writes.back().timerDuration, Seconds{*c.incrementedTo});
    } else {
        EXPECT_EQ(stored.writes.size(), writesBefore);
    }
}

// Steps land on a fixed grid of durations. 60 is the lowest point and 86400 the highest, so one
// direction is disabled at each. A value off the grid, such as 420, goes to its neighbours on
// either side, 300 and 600. Near 5400 the neighbours are 4500 and 6300, a quarter of an hour
// apart.
INSTANTIATE_TEST_SUITE_P(
    Durations, TimerSettingTest,
    ::testing::Values(TimerCase{"SmallestStep", 60, "1m", "1 minute", std::nullopt, 120},
                      TimerCase{"LargestStep", 86'400, "24h", "24 hours", 82'800, std::nullopt},
                      TimerCase{"StoredValueBetweenSteps", 420, "7m", "7 minutes", 300, 600},
                      TimerCase{"HourAndHalf", 5400, "1h 30m", "1 hour, 30 minutes", 4500, 6300}),
    test::byName<TimerCase>);

struct UntilCase {
    const char* name;
    TimeOfDay time;
    Date now;
    std::string value;
    std::string detail;
    TimeOfDay decrementedTo;
    TimeOfDay incrementedTo;
};

TARNEL_PRINTS_CASE_NAME(UntilCase)

class UntilSettingTest : public ModeSettingTest, public ::testing::WithParamInterface<UntilCase> {};

// In until mode the spoken value is the displayed time itself, both halves stay enabled, and each
// step moves to an adjacent quarter hour.
TEST_P(UntilSettingTest, ValueDetailAndQuarterHourSteps) {
    const UntilCase& c = GetParam();
    const std::optional<ModeSetting> until =
        setting(preferencesWith(SessionMode::until, 3600, c.time), c.now);
    ASSERT_TRUE(until.has_value());
    EXPECT_EQ(until->label, "Ends at");
    EXPECT_EQ(until->value, c.value);
    EXPECT_EQ(until->spokenValue, c.value);
    EXPECT_EQ(until->detail, c.detail);
    EXPECT_TRUE(until->canDecrement);
    EXPECT_TRUE(until->canIncrement);
    until->decrement();
    until->increment();
    ASSERT_EQ(stored.writes.size(), 2U);
    EXPECT_EQ(stored.writes[0].untilTime, c.decrementedTo);
    EXPECT_EQ(stored.writes[1].untilTime, c.incrementedTo);
}

// At 10:00, 23:50 is 13h 50m away; stepping up from it wraps to 00:00. 10:07 steps to 10:00 and
// 10:15. One second before 10:07, the detail rounds up to "in 1m". An end time equal to now counts
// as the next day, hence "in 24h".
INSTANTIATE_TEST_SUITE_P(
    Times, UntilSettingTest,
    ::testing::Values(UntilCase{"WrapsAtMidnight", TimeOfDay{23, 50}, utcDate(2026, 5, 4, 10),
                                "23:50", "in 13h 50m", TimeOfDay{23, 45}, TimeOfDay{0, 0}},
                      UntilCase{"OffQuarterTime", TimeOfDay{10, 7}, utcDate(2026, 5, 4, 10),
                                "10:07", "in 7m", TimeOfDay{10, 0}, TimeOfDay{10, 15}},
                      UntilCase{"OneSecondAwayRoundsUpToAMinute", TimeOfDay{10, 7},
                                utcDate(2026, 5, 4, 10, 6, 59), "10:07", "in 1m", TimeOfDay{10, 0},
                                TimeOfDay{10, 15}},
                      UntilCase{"ExactlyTwoHoursAway", TimeOfDay{12, 0}, utcDate(2026, 5, 4, 10),
                                "12:00", "in 2h", TimeOfDay{11, 45}, TimeOfDay{12, 15}},
                      UntilCase{"NowIsTheTimeSoTomorrow", TimeOfDay{10, 0}, utcDate(2026, 5, 4, 10),
                                "10:00", "in 24h", TimeOfDay{9, 45}, TimeOfDay{10, 15}}),
    test::byName<UntilCase>);

// expected holds the clock text, the subtitle, the spoken text and the remaining fraction; the
// fraction is absent for sessions that count up.
struct ClockCase {
    const char* name;
    SessionPlan plan;
    Date startedAt;
    std::optional<Date> endsAt;
    Date now;
    SessionClock expected;
};

TARNEL_PRINTS_CASE_NAME(ClockCase)

class SessionClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(SessionClockTest, ClockSubtitleSpokenAndFraction) {
    const ClockCase& c = GetParam();
    const test::EnglishFormat english;
    const ActiveSession session = runningSession(c.plan, c.startedAt, c.endsAt);
    EXPECT_EQ(sessionClock(session, c.now, english.format), c.expected);
}

const Date kNine = utcDate(2026, 5, 4, 9);

// A 3600 s timer with 90 s left shows "1:30", speaks a rounded-up "2 minutes", and has 90/3600 =
// 0.025 left. Past its end the clock clamps to 0:00 and 0. A 0.5 s total counts as 1 s, so 0.5 s
// left gives 0.5 and "0:01". Agent and unlimited count up from the start with no fraction. Elapsed
// 59.9 s shows a rounded-down "0:59" but is spoken as 1 minute.
INSTANTIATE_TEST_SUITE_P(
    Sessions, SessionClockTest,
    ::testing::Values(
        ClockCase{"TimerWithNinetySecondsLeft", SessionPlan::timer(Seconds{3600}), kNine,
                  utcDate(2026, 5, 4, 10), utcDate(2026, 5, 4, 9, 58, 30),
                  SessionClock{"1:30", "Until 10:00", "Session active, 2 minutes left", 0.025}},
        ClockCase{"EndAlreadyPassed", SessionPlan::timer(Seconds{3600}), kNine,
                  utcDate(2026, 5, 4, 10), utcDate(2026, 5, 4, 10, 0, 3),
                  SessionClock{"0:00", "Until 10:00", "Session active, 0 minutes left", 0.0}},
        ClockCase{"JustStartedIsFull", SessionPlan::until(TimeOfDay{10, 0}), kNine,
                  utcDate(2026, 5, 4, 10), kNine,
                  SessionClock{"1:00:00", "Until 10:00", "Session active, 1 hour left", 1.0}},
        ClockCase{"TinyTotalCountsAsOneSecond", SessionPlan::timer(Seconds{0.5}), kNine,
                  kNine + Seconds{0.5}, kNine,
                  SessionClock{"0:01", "Until 09:00", "Session active, 1 minute left", 0.5}},
        ClockCase{"AgentWithSafetyLimitCountsUp", SessionPlan::agent(Seconds{7200}), kNine,
                  utcDate(2026, 5, 4, 11), utcDate(2026, 5, 4, 10, 0, 1),
                  SessionClock{"1:00:01", "Agent \u00B7 since 09:00",
                               "Session active for 1 hour, 1 minute", std::nullopt}},
        ClockCase{"UnlimitedRoundsElapsedDown", SessionPlan::unlimited(), kNine, std::nullopt,
                  kNine + Seconds{59.9},
                  SessionClock{"0:59", "Unlimited \u00B7 since 09:00",
                               "Session active for 1 minute", std::nullopt}}),
    test::byName<ClockCase>);

// No refusal means no blocker, and starting is allowed. A low-battery refusal gives a symbol name
// and a message quoting the percentage.
TEST(StartBlockerTest, RefusalGivesSymbolAndMessage) {
    EXPECT_EQ(startBlocker(std::nullopt), std::nullopt);
    EXPECT_TRUE(canStartSession(std::nullopt));
    const std::optional<StartRefusal> refusal = StartRefusal::batteryTooLow(9);
    EXPECT_EQ(startBlocker(refusal),
              (StartBlocker{"battery.25percent", "Battery at 9%, too low to start."}));
    EXPECT_FALSE(canStartSession(refusal));
}

struct ConnectionCase {
    const char* name;
    SessionMode mode;
    AgentConnections connections;
    bool needsConnection;
};

TARNEL_PRINTS_CASE_NAME(ConnectionCase)

class NeedsAgentConnectionTest : public ::testing::TestWithParam<ConnectionCase> {};

// The expectation comes from the case table; only agent mode without any connected agent needs a
// connection.
TEST_P(NeedsAgentConnectionTest, OnlyAgentModeWithoutAConnectedAgent) {
    EXPECT_EQ(needsAgentConnection(GetParam().mode, GetParam().connections),
              GetParam().needsConnection);
}

using Connection = HookSettingsFile::Connection;

// An empty map, as before the first refresh, still needs a connection. Only Connection::connected
// counts; modified or missing agents do not. The other modes never need one, whatever the map
// holds.
INSTANTIATE_TEST_SUITE_P(
    Modes, NeedsAgentConnectionTest,
    ::testing::Values(ConnectionCase{"AgentBeforeFirstRefresh", SessionMode::agent, {}, true},
                      ConnectionCase{"AgentModifiedDoesNotCount",
                                     SessionMode::agent,
                                     {{AgentKind::claudeCode, Connection::modified},
                                      {AgentKind::codex, Connection::agentNotFound}},
                                     true},
                      ConnectionCase{"AgentOneConnected",
                                     SessionMode::agent,
                                     {{AgentKind::claudeCode, Connection::notConnected},
                                      {AgentKind::codex, Connection::connected}},
                                     false},
                      ConnectionCase{"TimerNeverNeedsOne", SessionMode::timer, {}, false},
                      ConnectionCase{"UntilNeverNeedsOne", SessionMode::until, {}, false},
                      ConnectionCase{"UnlimitedNeverNeedsOne",
                                     SessionMode::unlimited,
                                     {{AgentKind::claudeCode, Connection::modified}},
                                     false}),
    test::byName<ConnectionCase>);

// An empty guardrail list gives no summary at all rather than an empty string. Durations use the
// abbreviated style: 5400 gives "1h 30m" and 14400 gives "4h", joined by middle dots in the order
// given.
TEST(GuardrailSummaryTest, JoinsDescriptionsWithMiddleDotsOrIsAbsent) {
    const test::EnglishFormat english;
    EXPECT_EQ(guardrailSummary({}, english.format), std::nullopt);
    EXPECT_EQ(guardrailSummary({ActiveGuardrail::lowBattery(20),
                                ActiveGuardrail::batteryTimeLimit(Seconds{5400}),
                                ActiveGuardrail::closedLidLimit(Seconds{14'400})},
                               english.format),
              "Stops at 20% battery \u00B7 1h 30m max on battery \u00B7 4h max with lid closed");
    EXPECT_EQ(guardrailSummary({ActiveGuardrail::chargerRequired()}, english.format),
              "Charger required");
}

} // namespace
} // namespace tarnel
