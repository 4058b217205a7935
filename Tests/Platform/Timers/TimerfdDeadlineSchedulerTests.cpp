/*
 * Checks the timerfd deadline scheduler on a real poll loop and the system clock. It first tests
 * the pure conversion from a date to the absolute expiry the scheduler arms, then firing,
 * cancelling and releasing deadlines, and whether their descriptors are given back. It then covers
 * what happens when timerfd_create or timerfd_settime fails: the failing calls are injected
 * through TimerCalls, and the pause before a retry comes from RetryBackoff, whose doubling rule
 * RetryTimer::nextPause is checked on its own. The last test puts a failing scheduler under a
 * session coordinator to show that a deadline that cannot be armed is not retried on every turn.
 */
#include "CaseNames.h"
#include "FakeMonitors.h"
#include "PollLoop.h"
#include "RecordingLogger.h"
#include "Scheduling/SystemClock.h"
#include "Session/SessionCoordinator.h"
#include "Timers/RetryTimer.h"
#include "Timers/TimerfdDeadlineScheduler.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace tarnel {
namespace {

using namespace std::chrono_literals;
using test::RecordingLogger;

// Generous bounds: these tests check order and counts, never precise latency.
constexpr auto kSchedulerPatience = 5s;
constexpr Seconds kShortDelay{0.3};

// A Unix time in seconds and the timespec fields expiryFor must produce from it. For example,
// 12.25 gives 12 seconds and 250,000,000 nanoseconds.
struct ExpiryCase {
    double unixSeconds;
    time_t seconds;
    long nanoseconds;
};

// Shows only the input date when a case fails.
void PrintTo(const ExpiryCase& value, std::ostream* out) {
    *out << value.unixSeconds;
}

class TimerfdExpiryTest : public ::testing::TestWithParam<ExpiryCase> {};

TEST_P(TimerfdExpiryTest, convertsTheDateToAnArmableAbsoluteExpiry) {
    const auto& expected = GetParam();
    const auto expiry =
        TimerfdDeadlineScheduler::expiryFor(dateFromUnixSeconds(expected.unixSeconds));
    EXPECT_EQ(expiry.tv_sec, expected.seconds);
    EXPECT_EQ(expiry.tv_nsec, expected.nanoseconds);
}

// Values past the far end, 1e20 and infinity alike, are clamped to 100,000,000,000 seconds with no
// nanoseconds. Test names are built from each date by test::caseName.
INSTANTIATE_TEST_SUITE_P(
    Dates, TimerfdExpiryTest,
    ::testing::Values(ExpiryCase{1'700'000'000.5, 1'700'000'000, 500'000'000},
                      ExpiryCase{12.25, 12, 250'000'000},
                      // Truncated, never rounded up into a full second.
                      ExpiryCase{std::nextafter(13.0, 0.0), 12, 999'999'999},
                      // Zero would disarm the timer: the epoch and anything before it fire at once.
                      ExpiryCase{0.0, 0, 1}, ExpiryCase{-5.5, 0, 1},
                      ExpiryCase{std::numeric_limits<double>::quiet_NaN(), 0, 1},
                      ExpiryCase{-std::numeric_limits<double>::infinity(), 0, 1},
                      ExpiryCase{1e20, 100'000'000'000, 0},
                      ExpiryCase{std::numeric_limits<double>::infinity(), 100'000'000'000, 0}),
    [](const auto& info) { return tarnel::test::caseName(info.param.unixSeconds); });

class TimerfdDeadlineSchedulerTest : public ::testing::Test {
protected:
    PollLoop loop;
    RecordingLogger logger;
    // Declared after loop and logger, so it is built after them and destroyed before them.
    TimerfdDeadlineScheduler scheduler{loop, logger};
    SystemClock clock;
    int fired = 0;

    std::function<void()> countFiring() {
        return [this] {
            ++fired;
        };
    }
    // The predicate never holds, so the loop keeps turning for the whole duration. This gives a
    // repeated or stray firing time to show up.
    void runFor(std::chrono::milliseconds duration) {
        loop.runUntil([] { return false; }, duration);
    }
};

TEST_F(TimerfdDeadlineSchedulerTest, firesOnceNotBeforeItsDate) {
    const Date at = clock.now() + kShortDelay;
    Date firedAt{};
    auto deadline = scheduler.schedule(at, [&] {
        ++fired;
        firedAt = clock.now();
    });
    ASSERT_TRUE(loop.runUntil([&] { return fired > 0; }, kSchedulerPatience));
    // The action may run late but never early.
    EXPECT_GE(firedAt, at);
    runFor(50ms);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(TimerfdDeadlineSchedulerTest, pastDateFiresOnTheNextTurnNotInsideSchedule) {
    auto deadline = scheduler.schedule(clock.now() - Seconds{60}, countFiring());
    // Still zero right after schedule: even a past date never runs the action synchronously.
    EXPECT_EQ(fired, 0);
    ASSERT_TRUE(loop.runUntil([&] { return fired > 0; }, kSchedulerPatience));
    runFor(20ms);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerfdDeadlineSchedulerTest, cancellingOrReleasingBeforeTheDatePreventsFiring) {
    auto cancelled = scheduler.schedule(clock.now() + Seconds{0.05}, countFiring());
    auto released = scheduler.schedule(clock.now() + Seconds{0.05}, countFiring());
    cancelled->cancel();
    released.reset();
    runFor(200ms);
    EXPECT_EQ(fired, 0);
    // A second cancel after the date has passed must change nothing.
    cancelled->cancel();
    EXPECT_EQ(fired, 0);
}

TEST_F(TimerfdDeadlineSchedulerTest, cancellingAfterFiringHasNoEffect) {
    auto deadline = scheduler.schedule(clock.now(), countFiring());
    ASSERT_TRUE(loop.runUntil([&] { return fired > 0; }, kSchedulerPatience));
    deadline->cancel();
    deadline->cancel();
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerfdDeadlineSchedulerTest, actionMayReleaseItsOwnHandleAndArmTheNext) {
    std::shared_ptr<ScheduledDeadline> pending;
    // Each firing cancels and drops the very handle that is running it, then schedules the next
    // one with a copy of this same function, until three firings have happened.
    std::function<void()> rearm = [&] {
        ++fired;
        pending->cancel();
        pending.reset(); // the handle that is firing goes away inside its own action
        if (fired < 3) {
            pending = scheduler.schedule(clock.now(), rearm);
        }
    };
    pending = scheduler.schedule(clock.now(), rearm);
    ASSERT_TRUE(loop.runUntil([&] { return fired == 3; }, kSchedulerPatience));
    runFor(20ms);
    EXPECT_EQ(fired, 3);
    // The third firing schedules nothing, so no handle remains.
    EXPECT_EQ(pending, nullptr);
}

TEST_F(TimerfdDeadlineSchedulerTest, farFutureDateStaysArmedWithoutFiring) {
    // A date about 1e18 seconds after the epoch must stay armed without firing and without logging
    // a failure.
    auto deadline = scheduler.schedule(dateFromUnixSeconds(1e18), countFiring());
    runFor(20ms);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(logger.lines.empty());
}

// Counts entries in /proc/self/fd. The directory iterator's own descriptor, if listed, is counted
// the same way on every call, so only the difference between two counts matters.
std::size_t openDescriptorCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// Every way a deadline goes away gives its descriptor back: firing, cancelling, releasing.
TEST_F(TimerfdDeadlineSchedulerTest, deadlinesGiveTheirDescriptorsBack) {
    const auto before = openDescriptorCount();
    constexpr int kRounds = 50;
    for (int round = 0; round < kRounds; ++round) {
        // Each round makes one deadline that fires, one that is cancelled and one that is
        // released. Since fired must reach exactly round + 1, only the first ever runs, and all
        // three handles end with the round.
        auto firing = scheduler.schedule(clock.now(), countFiring());
        auto cancelled = scheduler.schedule(clock.now() + Seconds{3600}, countFiring());
        auto released = scheduler.schedule(clock.now() + Seconds{3600}, countFiring());
        cancelled->cancel();
        released.reset();
        ASSERT_TRUE(loop.runUntil([&] { return fired == round + 1; }, kSchedulerPatience));
    }
    EXPECT_EQ(openDescriptorCount(), before);
}

// Fails the way the system call does, returning -1 with errno set; EMFILE is the error for running
// out of descriptors.
int failToCreate(int, int) {
    errno = EMFILE;
    return -1;
}

int failToSetTime(int, int, const itimerspec*, itimerspec*) {
    errno = EINVAL;
    return -1;
}

// Which call fails, and the call name that the logged error line must contain.
struct FailureCase {
    const char* name;
    TimerfdDeadlineScheduler::TimerCalls calls;
    const char* loggedCall;
};

// Pauses short enough for a test to see the retry, long enough not to fire inside a turn.
constexpr RetryBackoff kShortBackoff{.first = Seconds{0.02}, .longest = Seconds{0.04}};

class TimerfdFailureTest : public TimerfdDeadlineSchedulerTest,
                           public ::testing::WithParamInterface<FailureCase> {
protected:
    // Uses the same loop and logger as the fixture's own scheduler, but with this case's failing
    // calls and the short backoff.
    TimerfdDeadlineScheduler failing{loop, logger, GetParam().calls, kShortBackoff};
};

// A deadline that cannot be armed is not lost: it fires after a pause, on a later turn, and the
// failure is logged once per streak.
TEST_P(TimerfdFailureTest, unarmableDeadlineFiresAfterAPauseAndIsLoggedOnce) {
    const auto descriptorsBefore = openDescriptorCount();
    // Both dates are an hour away, yet both must fire within the patience, after the retry pause.
    // Their two failures form a single streak and so produce a single log line.
    auto first = failing.schedule(clock.now() + Seconds{3600}, countFiring());
    auto second = failing.schedule(clock.now() + Seconds{3600}, countFiring());
    EXPECT_EQ(fired, 0);
    ASSERT_TRUE(loop.runUntil([&] { return fired == 2; }, kSchedulerPatience));
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].level, LogLevel::error);
    EXPECT_NE(logger.lines[0].message.find(GetParam().loggedCall), std::string::npos);
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore); // a timer that could not be set is closed
}

TEST_P(TimerfdFailureTest, unarmableDeadlineReleasedBeforeItsTurnDoesNotFire) {
    // Dropped before the first retry pause ends, the deadline must not fire.
    auto deadline = failing.schedule(clock.now(), countFiring());
    deadline.reset();
    runFor(20ms);
    EXPECT_EQ(fired, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, TimerfdFailureTest,
    ::testing::Values(FailureCase{"create",
                                  {.create = failToCreate, .setTime = ::timerfd_settime},
                                  "timerfd_create"},
                      FailureCase{"setTime",
                                  {.create = ::timerfd_create, .setTime = failToSetTime},
                                  "timerfd_settime"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PauseCase {
    const char* name;
    double current;
    double next;
};

class RetryPauseTest : public ::testing::TestWithParam<PauseCase> {};

// The pause doubles while the failures go on and never grows past its bound.
TEST_P(RetryPauseTest, doublesUpToTheLongest) {
    const RetryBackoff backoff{.first = Seconds{1}, .longest = Seconds{30}};
    // Compares doubles exactly; each expected value is a whole number of seconds.
    EXPECT_EQ(RetryTimer::nextPause(Seconds{GetParam().current}, backoff).count(), GetParam().next);
}

// 16 doubles to 32 but is capped at 30, and a pause of 0 is raised to the first pause, 1.
INSTANTIATE_TEST_SUITE_P(Pauses, RetryPauseTest,
                         ::testing::Values(PauseCase{"first", 1, 2}, PauseCase{"second", 2, 4},
                                           PauseCase{"nearTheBound", 16, 30},
                                           PauseCase{"atTheBound", 30, 30},
                                           PauseCase{"belowTheFirst", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Counts the attempts to create a timer; all of them fail as when descriptors have run out.
std::atomic<int> createAttempts = 0;
int countAndFailToCreate(int, int) {
    ++createAttempts;
    errno = EMFILE;
    return -1;
}

// The coordinator re-arms its deadline each time it fires. With a deadline that cannot be armed,
// firing at once made the two chase each other on every turn of the loop for the whole session;
// the next attempt now waits for the pause.
TEST(SessionCoordinatorUnarmableDeadline, isTriedAgainOnlyAfterAPause) {
    PollLoop loop;
    RecordingLogger logger;
    createAttempts = 0;
    // The retry pause is an hour, so no retry can come due during the test.
    auto scheduler = std::make_shared<TimerfdDeadlineScheduler>(
        loop, logger,
        TimerfdDeadlineScheduler::TimerCalls{.create = countAndFailToCreate,
                                             .setTime = ::timerfd_settime},
        RetryBackoff{.first = Seconds{3600}, .longest = Seconds{3600}});
    auto settings = SessionSettings::defaults();
    settings.energy.requiresACPower = false;
    // With a battery time limit set, starting a session arms a deadline, and every attempt to arm
    // it fails.
    settings.energy.batteryTimeLimit = Seconds{1.5};
    auto coordinator = SessionCoordinator::create(
        settings, Calendar::current(),
        {std::make_shared<SystemClock>(), scheduler,
         std::make_shared<test::FakePowerSourceMonitor>(PowerSnapshot{false, 90}),
         std::make_shared<test::FakeThermalMonitor>()},
        HelperStatus::notInstalled());
    ASSERT_TRUE(coordinator->start(SessionPlan::timer(Seconds{3600}), SessionOptions{false, false})
                    .has_value());
    // Counts the attempts made by start itself; the thousand zero-wait turns after it must add
    // none.
    const int afterStart = createAttempts;
    EXPECT_GE(afterStart, 1);

    constexpr int kTurns = 1000;
    for (int turn = 0; turn < kTurns; ++turn) {
        loop.runOnce(0ms);
    }
    EXPECT_EQ(createAttempts, afterStart);
    EXPECT_TRUE(coordinator->state().isActive());
    // One log line covers the whole streak of failures, and the session stays active.
    EXPECT_EQ(logger.lines.size(), 1u);
}

} // namespace
} // namespace tarnel
