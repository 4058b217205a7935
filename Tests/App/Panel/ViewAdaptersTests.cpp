/*
 * Checks the Qt adapters that build view data from a reading function and send user actions out:
 * SessionHeroAdapter, IdleContentAdapter and OptionsGroupAdapter. Each test feeds the adapter from
 * Observable values or fixed inputs and reads adapter.view(). A change to an Observable shows up
 * in the view only after QCoreApplication::processEvents, so the update travels through the Qt
 * event loop.
 */
#include "Observation/Observable.h"
#include "Panel/Adapters/IdleContentAdapter.h"
#include "Panel/Adapters/OptionsGroupAdapter.h"
#include "Panel/Adapters/SessionHeroAdapter.h"
#include "PanelTestSupport.h"
#include "QtTestLoop.h"
#include "TestDates.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tarnel {
namespace {

using test::runningSession;
using test::utcDate;

const Date kAdapterStart = utcDate(2026, 5, 4, 9);

class SessionHeroAdapterTest : public ::testing::Test {
protected:
    SessionHeroAdapterTest() { test::qtApplication(); }

    // A 600 s timer with now one minute past the start: a running 600 s session shows 9:00 left,
    // and an idle hero shows the setting as "10m".
    SessionHeroInput read() {
        SessionHeroInput input;
        input.session = session.get();
        input.preferences = SessionPreferences{SessionMode::timer, Seconds{600}, TimeOfDay{18, 0},
                                               SessionOptions{false, false}};
        input.now = kAdapterStart + Seconds{60};
        input.writePreferences = [this](const SessionPreferences& p) {
            writes.push_back(p);
        };
        return input;
    }

    DigitTransition::Value transition() const { return adapter.view().transition; }

    Observable<std::optional<ActiveSession>> session;
    std::vector<SessionPreferences> writes;
    test::EnglishFormat english;
    // Declared last because members are built in declaration order, and its reading function and
    // format use session, writes and english.
    SessionHeroAdapter adapter{[this] { return read(); }, english.format};
};

TEST_F(SessionHeroAdapterTest, NumeralCrossFadesOnceRightAfterTheSessionEnds) {
    EXPECT_EQ(transition(), DigitTransition::CountingUp);
    session.set(runningSession(SessionPlan::timer(Seconds{600}), kAdapterStart,
                               kAdapterStart + Seconds{600}));
    // The adapter sees the new session only once queued events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(transition(), DigitTransition::CountingDown);
    EXPECT_EQ(adapter.view().value, "9:00");

    session.set(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(transition(), DigitTransition::CrossFade);
    EXPECT_EQ(adapter.view().value, "10m");
    // A refresh with no change in between no longer sees a session that just ended, so the single
    // cross-fade turns back into counting up.
    adapter.refresh();
    EXPECT_EQ(transition(), DigitTransition::CountingUp);
}

TEST_F(SessionHeroAdapterTest, StepperStepsTheShownSettingOnly) {
    adapter.increment();
    ASSERT_EQ(writes.size(), 1U);
    // From 600 s, one step up is asked for as 900 s.
    EXPECT_EQ(writes[0].timerDuration, Seconds{900});
    session.set(runningSession(SessionPlan::unlimited(), kAdapterStart, std::nullopt));
    QCoreApplication::processEvents();
    // While a session runs, the stepper asks for no write.
    adapter.decrement();
    EXPECT_EQ(writes.size(), 1U);
}

TEST(IdleContentAdapterTest, PickerIndexesFollowTheModeOrder) {
    test::qtApplication();
    const test::EnglishFormat english;
    std::vector<SessionMode> chosen;
    IdleContentAdapter adapter{
        [] {
            return IdleContentInput{std::nullopt, std::nullopt, SessionMode::until, kAdapterStart};
        },
        english.format,
        IdleContentAdapter::Actions{
            [&chosen](SessionMode mode) { chosen.push_back(mode); }, {}, {}}};
    // The input's until mode is at picker index 1.
    EXPECT_EQ(adapter.view().selectedMode, 1);
    adapter.selectMode(3);
    // Indexes 4 and -1 fall outside the modes and ask for nothing, and the empty dismiss action
    // adds nothing, so only index 3, agent, is chosen.
    adapter.selectMode(4);
    adapter.selectMode(-1);
    adapter.dismissEndBanner();
    EXPECT_EQ(chosen, (std::vector<SessionMode>{SessionMode::agent}));
}

TEST(OptionsGroupAdapterTest, ClosedLidButtonAsksForWhatTheCardShowed) {
    test::qtApplication();
    Observable<ClosedLidStatus> status{ClosedLidStatus::notConfigured()};
    std::vector<ClosedLidButtonAction> asked;
    OptionsGroupAdapter adapter{
        [&status] {
            return OptionsGroupInput{ClosedLidCardInput{status.get(), false, std::nullopt,
                                                        ClosedLidCardInput{}.checklist},
                                     true};
        },
        OptionsGroupAdapter::Actions{{}, {}, [&asked](ClosedLidButtonAction action) {
                                         asked.push_back(action);
                                     }}};
    // notConfigured asks to install and helperFailed asks to retry. After off, a press asks for
    // nothing.
    adapter.pressClosedLidButton();
    status.set(ClosedLidStatus::helperFailed());
    QCoreApplication::processEvents();
    adapter.pressClosedLidButton();
    status.set(ClosedLidStatus::off());
    QCoreApplication::processEvents();
    adapter.pressClosedLidButton();
    EXPECT_EQ(asked, (std::vector<ClosedLidButtonAction>{ClosedLidButtonAction::install,
                                                         ClosedLidButtonAction::retry}));
    // isDisplayOn follows the trailing true in the input.
    EXPECT_TRUE(adapter.view().isDisplayOn);
}

} // namespace
} // namespace tarnel
