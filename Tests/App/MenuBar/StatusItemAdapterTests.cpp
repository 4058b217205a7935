/*
 * Drives StatusItemAdapter through observable session and setting values and a clock the test
 * controls. It checks the title, tooltip, accessibility label and menu, and the delay the adapter
 * arms for its next countdown tick. The fixture's read() is the adapter's only source of input.
 * Tests therefore change now or an observable, then either process events or call refresh() so the
 * adapter reads again. The menu actions record their names in calls, so the order in which they
 * ran can be compared.
 */
#include "CaseName.h"
#include "MenuBar/StatusItemAdapter.h"
#include "Observation/Observable.h"
#include "QtTestLoop.h"
#include "TestDates.h"
#include "TrayTestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tarnel {
namespace {

using test::utcDate;

const Date kStart = utcDate(2026, 5, 4, 9);

class StatusItemAdapterTest : public ::testing::Test {
protected:
    // The suite's application is the tray tests' QApplication, whichever test runs first.
    StatusItemAdapterTest() {
        test::ensureTrayApplication();
        test::qtApplication();
    }

    StatusItemInput read() const {
        // The fifth field decides whether the menu starts with an entry that opens the panel; the
        // app name is fixed.
        return StatusItemInput{session.get(), now, showsRemainingTime.get(), "Tarnel",
                               menuOpensPanel.get()};
    }

    QString title() const { return adapter.view().title; }

    Observable<std::optional<ActiveSession>> session;
    Observable<bool> showsRemainingTime{true};
    Observable<bool> menuOpensPanel{false};
    // 10.3 seconds before a 60-second session ends, so the rounded-up countdown shows 0:11.
    Date now = kStart + Seconds{49.7};
    std::vector<std::string> calls;
    // Each action only appends its name, which lets a test see which actions ran and in what
    // order.
    StatusItemAdapter adapter{
        [this] { return read(); },
        StatusItemAdapter::Actions{.openPanel = [this] { calls.emplace_back("panel"); },
                                   .openSettings = [this] { calls.emplace_back("settings"); },
                                   .quit =
                                       [this] {
                                           calls.emplace_back("quit");
                                       }}};
};

TEST_F(StatusItemAdapterTest, TitleFollowsTheSessionAndTheSetting) {
    EXPECT_EQ(title(), "");
    session.set(ActiveSession{SessionPlan::timer(Seconds{60}), kStart, kStart + Seconds{60},
                              SessionOptions{false, false}, std::nullopt, std::nullopt, false});
    // The adapter picks up the observable change only once pending events are processed.
    QCoreApplication::processEvents();
    // The title puts a space before the countdown; tooltipDetail has none.
    EXPECT_EQ(title(), " 0:11");
    EXPECT_EQ(adapter.view().tooltipDetail, "0:11");
    EXPECT_TRUE(adapter.view().isActive);

    showsRemainingTime.set(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(title(), "");
    // Turning the countdown off clears the title, but the label still reports the active session.
    EXPECT_EQ(adapter.view().accessibilityLabel, "Tarnel, session active");
}

TEST_F(StatusItemAdapterTest, MenuItemsRunTheirActions) {
    // Without the panel entry, index 1 is Quit and index 0 is Settings. Index 2 is past the end
    // and runs nothing, so only two calls are recorded.
    adapter.triggerMenuItem(1);
    adapter.triggerMenuItem(0);
    adapter.triggerMenuItem(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"quit", "settings"}));
    const QList<StatusItemView::MenuEntry> menu = adapter.view().menu;
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[1].title, "Quit Tarnel");

    // Where the menu stands for the click on the item, its entries count from the one that opens
    // the panel.
    calls.clear();
    menuOpensPanel.set(true);
    // refresh() reads the input at once, so no event processing is needed here.
    adapter.refresh();
    ASSERT_EQ(adapter.view().menu.size(), 3);
    EXPECT_EQ(adapter.view().menu[0].title, "Open Tarnel");
    adapter.triggerMenuItem(0);
    // With the panel entry first, Quit has moved to index 2.
    adapter.triggerMenuItem(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"panel", "quit"}));
}

// The session starts at kStart with plain options; only the plan and the planned end vary.
ActiveSession sessionEndingAt(SessionPlan plan, std::optional<Date> endsAt) {
    return ActiveSession{std::move(plan), kStart,       endsAt, SessionOptions{false, false},
                         std::nullopt,    std::nullopt, false};
}

// The clock is the test's: each case puts "now" somewhere before (or past) the planned end, and
// the adapter arms its one-shot tick for the next change of the rounded-up countdown.
struct TickingCase {
    const char* name;
    ActiveSession session;
    bool setting;
    double secondsLeft;
    QString title;
    // Expected delay in milliseconds before the adapter's next tick, or none when no timer should
    // be armed.
    std::optional<int> tickMilliseconds;
};

TARNEL_PRINTS_CASE_NAME(TickingCase)

class StatusItemTickTest : public StatusItemAdapterTest,
                           public ::testing::WithParamInterface<TickingCase> {};

const Date kEnd = kStart + Seconds{600};

TEST_P(StatusItemTickTest, TitleAndNextTickFollowTheClock) {
    // now is set before the observables change, so the adapter's first read already sees the
    // case's clock.
    now = kEnd - Seconds{GetParam().secondsLeft};
    showsRemainingTime.set(GetParam().setting);
    session.set(GetParam().session);
    QCoreApplication::processEvents();
    EXPECT_EQ(title(), GetParam().title);
    const auto next = adapter.nextTick();
    // A tick that is armed when none is expected, or missing when one is, ends the test before the
    // optional is dereferenced.
    ASSERT_EQ(next.has_value(), GetParam().tickMilliseconds.has_value());
    if (next) {
        // Rounded up to the timer's whole milliseconds, never earlier than the change.
        EXPECT_NEAR(static_cast<double>(next->count()), *GetParam().tickMilliseconds, 1);
    }
}

// With 10.3 s left the title shows 0:11, and the change to 0:10 comes 300 ms later, plus 20 ms,
// giving 320. With exactly 10 s left the title is already at a change, so only the 20 ms margin
// remains. An until plan past its end stays at 0:00 and rearms every 20 ms. With the setting off,
// or with an agent plan, no title is shown and no timer is armed.
INSTANTIATE_TEST_SUITE_P(
    Clock, StatusItemTickTest,
    ::testing::Values(TickingCase{"PartSecondWaitsForTheChange",
                                  sessionEndingAt(SessionPlan::timer(Seconds{600}), kEnd), true,
                                  10.3, " 0:11", 320},
                      TickingCase{"WholeSecondTicksJustAfter",
                                  sessionEndingAt(SessionPlan::timer(Seconds{600}), kEnd), true, 10,
                                  " 0:10", 20},
                      TickingCase{"PastTheEndKeepsTickingAtZero",
                                  sessionEndingAt(SessionPlan::until(TimeOfDay{9, 10}), kEnd), true,
                                  -3, " 0:00", 20},
                      TickingCase{"SettingOffNoTitleNoTimer",
                                  sessionEndingAt(SessionPlan::timer(Seconds{600}), kEnd), false,
                                  10.3, "", std::nullopt},
                      TickingCase{"AgentLimitNoTitleNoTimer",
                                  sessionEndingAt(SessionPlan::agent(Seconds{600}), kEnd), true,
                                  10.3, "", std::nullopt}),
    [](const ::testing::TestParamInfo<TickingCase>& info) { return info.param.name; });

TEST_F(StatusItemAdapterTest, EachTickReadsTheClockAgainAndTheSettingStopsIt) {
    now = kStart + Seconds{49.7};
    session.set(ActiveSession{SessionPlan::timer(Seconds{60}), kStart, kStart + Seconds{60},
                              SessionOptions{false, false}, std::nullopt, std::nullopt, false});
    QCoreApplication::processEvents();
    ASSERT_EQ(title(), " 0:11");
    // What the tick's timer does when it fires, with the clock moved on to just past the change.
    now = now + Seconds{0.32};
    adapter.refresh();
    EXPECT_EQ(title(), " 0:10");
    ASSERT_TRUE(adapter.nextTick().has_value());
    EXPECT_NEAR(static_cast<double>(adapter.nextTick()->count()), 1000, 1);

    // Turning the setting off also stops the tick. Turning it back on restores both from the same
    // clock.
    showsRemainingTime.set(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(title(), "");
    EXPECT_FALSE(adapter.nextTick().has_value());
    showsRemainingTime.set(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(title(), " 0:10");
    EXPECT_TRUE(adapter.nextTick().has_value());
}

} // namespace
} // namespace tarnel
