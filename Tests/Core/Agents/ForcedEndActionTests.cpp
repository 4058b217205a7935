/*
 * Tests a ForcedEndAction countdown. Scheduling sleepNow or shutDown starts a countdown on a timer
 * (60 seconds unless a length is passed). When it runs out, the perform callback is called once
 * with the chosen action, while letSleep starts nothing. The fixture drives a fake continuous
 * timer by advancing it in seconds and records each performed action and each cancel callback.
 * Later tests run the same object on a real BoottimeTimer inside a PollLoop with a short
 * countdown, including a timer whose creation fails, and check how BoottimeTimer turns a delay
 * into a relative expiry.
 */
#include "Agents/ForcedEndAction.h"
#include "FakeContinuousTimer.h"
#include "Logging/Logger.h"
#include "Observation/ObservationTracking.h"
#include "PollLoop.h"
#include "Timers/BoottimeTimer.h"

#include <cerrno>
#include <cmath>
#include <gtest/gtest.h>
#include <sys/timerfd.h>

namespace tarnel {
namespace {

using namespace std::chrono_literals;
using Pending = ForcedEndAction::Pending;

// The "now" handed to schedule; every expected deadline is this date plus the countdown length.
const Date kForcedEndStart = dateFromUnixSeconds(1'768'473'000);

// The action is held in a unique_ptr so a test can destroy it while its countdown is still
// running.
class ForcedEndActionTest : public ::testing::Test {
protected:
    // The callbacks are set before any test schedules, so every completed countdown appends to
    // performed and every reported cancel bumps cancels.
    ForcedEndActionTest() {
        action->setPerform(
            [this](AgentEndAction performed) { this->performed.push_back(performed); });
        action->setOnCancel([this] { ++cancels; });
    }

    void advance(double seconds) { timer.advance(Seconds{seconds}); }

    test::FakeContinuousTimer timer;
    // Declared after timer because members are built in declaration order and the action is
    // constructed over the timer.
    std::unique_ptr<ForcedEndAction> action = std::make_unique<ForcedEndAction>(timer);
    std::vector<AgentEndAction> performed;
    int cancels = 0;
};

TEST_F(ForcedEndActionTest, LetSleepStartsNoCountdown) {
    action->schedule(AgentEndAction::letSleep, kForcedEndStart);
    EXPECT_EQ(action->pending(), std::nullopt);
    // An armed count of zero shows letSleep never touches the timer, not just that it performs
    // nothing.
    EXPECT_EQ(timer.armedCount(), 0u);
    advance(120);
    EXPECT_TRUE(performed.empty());
}

TEST_F(ForcedEndActionTest, PerformsTheActionOnceWhenTheCountdownEnds) {
    // One action serves both choices; the second schedule only starts fresh because the first
    // countdown has already cleared pending.
    for (const auto chosen : {AgentEndAction::sleepNow, AgentEndAction::shutDown}) {
        performed.clear();
        action->schedule(chosen, kForcedEndStart);
        EXPECT_EQ(action->pending(), (Pending{chosen, kForcedEndStart + 60s}));
        advance(59.999);
        EXPECT_TRUE(performed.empty());
        EXPECT_TRUE(action->pending().has_value());
        // 59.999 + 0.001 = 60 s, so the action fires at the deadline itself, not after it; the
        // later 600 s advance shows it never repeats.
        advance(0.001);
        EXPECT_EQ(action->pending(), std::nullopt);
        EXPECT_EQ(performed, std::vector{chosen});
        advance(600);
        EXPECT_EQ(performed.size(), 1u);
    }
    EXPECT_EQ(cancels, 0);
}

TEST_F(ForcedEndActionTest, CancelHalfwayPerformsNothingAndReportsOnce) {
    action->schedule(AgentEndAction::sleepNow, kForcedEndStart);
    advance(30);
    // Cancelling at 30 s clears pending, reports exactly once and disarms the timer, so the extra
    // 60 s reaches no perform.
    action->cancel();
    EXPECT_EQ(action->pending(), std::nullopt);
    EXPECT_EQ(cancels, 1);
    advance(60);
    EXPECT_TRUE(performed.empty());
    EXPECT_EQ(timer.armedCount(), 0u);
}

TEST_F(ForcedEndActionTest, CancelWithoutACountdownCallsNothing) {
    // A cancel with nothing pending, first before any schedule and then after the countdown
    // completed, must not call onCancel.
    action->cancel();
    action->schedule(AgentEndAction::sleepNow, kForcedEndStart);
    advance(60);
    action->cancel();
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(performed.size(), 1u);
}

TEST_F(ForcedEndActionTest, ANewActionReplacesTheCountdownWithoutACancel) {
    action->schedule(AgentEndAction::sleepNow, kForcedEndStart);
    advance(10);
    action->schedule(AgentEndAction::shutDown, kForcedEndStart + 10s);
    // The new deadline is counted from the second schedule's date: 10 s + 60 s = 70 s, and the
    // replacement reports no cancel.
    EXPECT_EQ(action->pending(), (Pending{AgentEndAction::shutDown, kForcedEndStart + 70s}));
    EXPECT_EQ(cancels, 0);
    advance(50); // when the first countdown would have ended
    EXPECT_TRUE(performed.empty());
    advance(10);
    EXPECT_EQ(performed, std::vector{AgentEndAction::shutDown});
}

TEST_F(ForcedEndActionTest, LetSleepDuringACountdownLeavesItRunning) {
    action->schedule(AgentEndAction::shutDown, kForcedEndStart);
    advance(20);
    action->schedule(AgentEndAction::letSleep, kForcedEndStart + 20s);
    // letSleep leaves the running shutDown countdown and its original 60 s deadline untouched.
    EXPECT_EQ(action->pending(), (Pending{AgentEndAction::shutDown, kForcedEndStart + 60s}));
    advance(40);
    EXPECT_EQ(performed, std::vector{AgentEndAction::shutDown});
}

TEST_F(ForcedEndActionTest, WithoutPerformACompletedCountdownStillClearsPending) {
    // With a null perform callback, the completed countdown must still clear pending.
    action->setPerform(nullptr);
    action->schedule(AgentEndAction::sleepNow, kForcedEndStart);
    advance(60);
    EXPECT_EQ(action->pending(), std::nullopt);
}

TEST_F(ForcedEndActionTest, ReleasingTheObjectDuringACountdownPerformsNothing) {
    action->schedule(AgentEndAction::sleepNow, kForcedEndStart);
    advance(30);
    // Destroying the action mid-countdown; the later 60 s advance must reach neither perform nor
    // the cancel callback.
    action.reset();
    advance(60);
    EXPECT_TRUE(performed.empty());
    EXPECT_EQ(cancels, 0);
}

TEST_F(ForcedEndActionTest, ObserversOfPendingHearEachChange) {
    int changes = 0;
    // observe is called again after each expected notification to register the tracking anew; the
    // letSleep plus cancel pair yields exactly one more change.
    const auto observe = [&] {
        withObservationTracking([&] { (void)action->pending(); }, [&] { ++changes; });
    };
    observe();
    action->schedule(AgentEndAction::sleepNow, kForcedEndStart);
    EXPECT_EQ(changes, 1);
    observe();
    action->schedule(AgentEndAction::letSleep, kForcedEndStart);
    action->cancel();
    EXPECT_EQ(changes, 2);
}

TEST(ForcedEndActionRealTimer, ACountdownRunsOutOrIsCancelledOnTheBootClock) {
    PollLoop loop;
    NullLogger logger;
    BoottimeTimer timer(loop, logger);
    // The real countdown is a minute; a short one on the same clock shows the mechanism.
    constexpr Seconds kShort{0.05};
    // The second constructor argument replaces the one-minute countdown length.
    ForcedEndAction action(timer, kShort);
    std::vector<AgentEndAction> performed;
    int cancels = 0;
    action.setPerform([&](AgentEndAction chosen) { performed.push_back(chosen); });
    action.setOnCancel([&] { ++cancels; });

    const auto started = std::chrono::steady_clock::now();
    action.schedule(AgentEndAction::shutDown, kForcedEndStart);
    EXPECT_TRUE(loop.runUntil([&] { return !performed.empty(); }, 5s));
    // Measured on the steady clock, this shows the countdown did not fire before its 0.05 s had
    // passed.
    EXPECT_GE(std::chrono::steady_clock::now() - started, kShort);
    EXPECT_EQ(performed, std::vector{AgentEndAction::shutDown});
    EXPECT_EQ(action.pending(), std::nullopt);

    action.schedule(AgentEndAction::sleepNow, kForcedEndStart);
    action.cancel();
    // The predicate never holds, so the loop runs the full 150 ms, three times the countdown,
    // giving a cancelled timer the chance to fire if it were still armed.
    loop.runUntil([] { return false; }, 150ms);
    EXPECT_EQ(performed.size(), 1u);
    EXPECT_EQ(cancels, 1);
}

// Counts only error-level messages in the "agents" category.
struct CountingLogger final : Logger {
    void log(LogLevel level, std::string_view category, std::string_view) override {
        errors += level == LogLevel::error && category == "agents" ? 1 : 0;
    }
    int errors = 0;
};

TEST(ForcedEndActionRealTimer, ACountdownThatCannotBeArmedIsLoggedAndNeverRuns) {
    PollLoop loop;
    CountingLogger logger;
    // Static so the capture-free lambda below can read it and see the later change.
    static bool failing = true;
    // The third argument stands in for timerfd_create; while failing is set it reports -1 with
    // errno EMFILE.
    BoottimeTimer timer(loop, logger, [](int clockID, int flags) {
        if (failing) {
            errno = EMFILE;
            return -1;
        }
        return ::timerfd_create(clockID, flags);
    });
    ForcedEndAction action(timer, Seconds{0.01});
    std::vector<AgentEndAction> performed;
    action.setPerform([&](AgentEndAction chosen) { performed.push_back(chosen); });
    action.schedule(AgentEndAction::shutDown, kForcedEndStart);
    // Turned off right after scheduling, so only the first arming fails.
    failing = false;
    EXPECT_EQ(logger.errors, 1);
    loop.runUntil([] { return false; }, 100ms);
    EXPECT_TRUE(performed.empty());
    // A countdown that could not be armed still stays pending with its deadline; nothing but a
    // cancel clears it.
    EXPECT_EQ(action.pending(),
              (Pending{AgentEndAction::shutDown, kForcedEndStart + Seconds{0.01}}));

    // Cancelling still works and a later countdown runs normally.
    action.cancel();
    action.schedule(AgentEndAction::sleepNow, kForcedEndStart);
    EXPECT_TRUE(loop.runUntil([&] { return !performed.empty(); }, 5s));
    EXPECT_EQ(performed, std::vector{AgentEndAction::sleepNow});
}

TEST(BoottimeTimerExpiry, ConvertsDelaysThatStillArmTheTimer) {
    struct Case {
        double delay;
        time_t seconds;
        long nanoseconds;
    };
    // Delays of zero, below zero and too small for a nanosecond all become 1 ns, since an all-zero
    // timerfd expiry disarms the timer instead of firing it; 0.25 s becomes 250,000,000 ns.
    const Case cases[] = {
        {60, 60, 0}, {0.25, 0, 250'000'000}, {0, 0, 1}, {-3, 0, 1}, {1e-12, 0, 1},
    };
    for (const auto& testCase : cases) {
        const auto expiry = BoottimeTimer::relativeExpiryFor(Seconds{testCase.delay});
        EXPECT_EQ(expiry.tv_sec, testCase.seconds) << testCase.delay;
        EXPECT_EQ(expiry.tv_nsec, testCase.nanoseconds) << testCase.delay;
    }
    const auto nan = BoottimeTimer::relativeExpiryFor(Seconds{std::nan("")});
    // NaN takes the same 1 ns path.
    EXPECT_EQ(nan.tv_sec, 0);
    EXPECT_EQ(nan.tv_nsec, 1);
}

} // namespace
} // namespace tarnel
