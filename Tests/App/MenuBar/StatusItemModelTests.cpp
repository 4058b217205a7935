/*
 * Checks the pure functions behind the status item. statusItemState gives the label, tooltip and
 * active state, and decides whether a countdown shows. remainingTimeTick gives the countdown text
 * and the delay to its next change, and statusMenuItems gives the menu entries. Every input is
 * built from one fixed start time, so each expectation follows from the seconds between now and a
 * session's end.
 */
#include "CaseName.h"
#include "MenuBar/StatusItemModel.h"
#include "TestDates.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tarnel {
namespace {

using test::utcDate;

const Date kModelStart = utcDate(2026, 5, 4, 9);

// A session started at kModelStart with plain options and no extras; only the plan and the planned
// end vary.
ActiveSession running(SessionPlan plan, std::optional<Date> endsAt) {
    return ActiveSession{std::move(plan), kModelStart,  endsAt, SessionOptions{false, false},
                         std::nullopt,    std::nullopt, false};
}

struct TitleCase {
    const char* name;
    std::optional<ActiveSession> session;
    bool setting;
    // The same flag is expected for showsRemainingTime, for the presence of a tick and for a
    // non-empty tooltip detail.
    bool shown;
};

TARNEL_PRINTS_CASE_NAME(TitleCase)

class RemainingTimeShownTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(RemainingTimeShownTest, OnlyTimedSessionsWhileTheSettingIsOn) {
    // Ten seconds into a session whose end is one minute after the start.
    const StatusItemState state = statusItemState(StatusItemInput{
        GetParam().session, kModelStart + Seconds{10}, GetParam().setting, "Tarnel"});
    EXPECT_EQ(state.showsRemainingTime, GetParam().shown);
    // A countdown that is shown always comes with a tick to update it and with tooltip detail;
    // without the countdown, neither exists.
    EXPECT_EQ(state.tick.has_value(), GetParam().shown);
    EXPECT_EQ(state.tooltipDetail.empty(), !GetParam().shown);
}

const std::optional<Date> kInAMinute = kModelStart + Seconds{60};

// Only timer and until plans show a countdown, and only while the setting is on. An agent plan
// with a safety limit, an unlimited session and no session at all never show one.
INSTANTIATE_TEST_SUITE_P(
    Sessions, RemainingTimeShownTest,
    ::testing::Values(
        TitleCase{"Timer", running(SessionPlan::timer(Seconds{60}), kInAMinute), true, true},
        TitleCase{"Until", running(SessionPlan::until(TimeOfDay{9, 1}), kInAMinute), true, true},
        TitleCase{"TimerWithSettingOff", running(SessionPlan::timer(Seconds{60}), kInAMinute),
                  false, false},
        TitleCase{"AgentWithSafetyLimit", running(SessionPlan::agent(Seconds{60}), kInAMinute),
                  true, false},
        TitleCase{"Unlimited", running(SessionPlan::unlimited(), std::nullopt), true, false},
        TitleCase{"Idle", std::nullopt, true, false}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return info.param.name; });

struct TickCase {
    const char* name;
    double secondsLeft;
    std::string title;
    // Seconds from now until the tick, which lands 0.02 s after the displayed value changes.
    double delay;
};

TARNEL_PRINTS_CASE_NAME(TickCase)

class RemainingTimeTickTest : public ::testing::TestWithParam<TickCase> {};

TEST_P(RemainingTimeTickTest, TitleAndDelayToTheNextChange) {
    const Date end = kModelStart + Seconds{3600};
    // The session ends an hour after the start, and now is secondsLeft before that end.
    const auto tick = remainingTimeTick(running(SessionPlan::timer(Seconds{3600}), end),
                                        end - Seconds{GetParam().secondsLeft});
    ASSERT_TRUE(tick.has_value());
    EXPECT_EQ(tick->title, GetParam().title);
    EXPECT_NEAR(tick->delay.count(), GetParam().delay, 1e-6);
}

// 10.3 s rounds up to 0:11 and changes 0.3 s later, so the delay is 0.32. A whole second is
// already at a change, which leaves 0.02. Past the end the title stays at 0:00. A full hour
// switches to a format with an hours field.
INSTANTIATE_TEST_SUITE_P(Boundaries, RemainingTimeTickTest,
                         ::testing::Values(TickCase{"PartSecondRoundsUp", 10.3, " 0:11", 0.32},
                                           TickCase{"WholeSecond", 10, " 0:10", 0.02},
                                           TickCase{"PastTheEndRearmsQuickly", -2, " 0:00", 0.02},
                                           TickCase{"OverAnHour", 3600, " 1:00:00", 0.02}),
                         [](const ::testing::TestParamInfo<TickCase>& info) {
                             return info.param.name;
                         });

TEST(StatusItemStateTest, IconLabelAndTooltipFollowTheSession) {
    const StatusItemState idle =
        statusItemState(StatusItemInput{std::nullopt, kModelStart, true, "Tarnel"});
    EXPECT_FALSE(idle.isActive);
    EXPECT_EQ(idle.accessibilityLabel, "Tarnel");
    EXPECT_EQ(idle.tooltipTitle, "Tarnel");

    const StatusItemState active = statusItemState(
        StatusItemInput{running(SessionPlan::timer(Seconds{600}), kModelStart + Seconds{600}),
                        kModelStart, true, "Tarnel"});
    EXPECT_TRUE(active.isActive);
    EXPECT_EQ(active.accessibilityLabel, "Tarnel, session active");
    EXPECT_EQ(active.tooltipTitle, "Tarnel, session active");
    // 600 seconds left shows as 10:00, without the leading space the tick's title has.
    EXPECT_EQ(active.tooltipDetail, "10:00");
}

TEST(StatusMenuTest, SettingsThenQuitWithTheAppNameAfterWhatOpensThePanelWhereAsked) {
    // Settings carries an ellipsis and the comma shortcut; Quit carries the app name and q.
    const std::vector<StatusMenuItem> settingsAndQuit{
        {"Settings\u2026", ",", StatusMenuItem::Action::openSettings},
        {"Quit Tarnel", "q", StatusMenuItem::Action::quit}};
    EXPECT_EQ(statusMenuItems("Tarnel", false), settingsAndQuit);
    // The entry that opens the panel has no shortcut and comes before the other two.
    std::vector<StatusMenuItem> opening{{"Open Tarnel", "", StatusMenuItem::Action::openPanel}};
    opening.insert(opening.end(), settingsAndQuit.begin(), settingsAndQuit.end());
    EXPECT_EQ(statusMenuItems("Tarnel", true), opening);
}

} // namespace
} // namespace tarnel
