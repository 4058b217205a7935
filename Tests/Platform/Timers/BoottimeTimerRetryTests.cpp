// A boot-time wait whose timer cannot be armed at first is armed again after a pause, so that a
// wait others depend on, such as a heartbeat, still fires.
#include "PollLoop.h"
#include "RecordingLogger.h"
#include "Timers/BoottimeTimer.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace tarnel {
namespace {

using namespace std::chrono_literals;

constexpr auto kPatience = 5s;
int failuresLeft = 0;

int failFirstCreates(int clockID, int flags) {
    if (failuresLeft > 0) {
        --failuresLeft;
        errno = EMFILE;
        return -1;
    }
    return ::timerfd_create(clockID, flags);
}

TEST(BoottimeTimerRetry, aWaitThatCouldNotBeArmedIsArmedAgainAndFires) {
    PollLoop loop;
    test::RecordingLogger logger;
    failuresLeft = 3;
    BoottimeTimer timer(loop, logger, failFirstCreates,
                        RetryBackoff{.first = Seconds{0.01}, .longest = Seconds{0.02}});
    int fired = 0;
    auto wait = timer.wait(Seconds{0.05}, [&] { ++fired; });
    EXPECT_EQ(fired, 0);
    ASSERT_TRUE(loop.runUntil([&] { return fired == 1; }, kPatience));
    EXPECT_EQ(failuresLeft, 0);
    EXPECT_EQ(logger.lines.size(), 1u); // one line for the run of failures
}

TEST(BoottimeTimerRetry, aReleasedWaitIsNotArmedAgain) {
    PollLoop loop;
    test::RecordingLogger logger;
    failuresLeft = 1;
    BoottimeTimer timer(loop, logger, failFirstCreates,
                        RetryBackoff{.first = Seconds{0.01}, .longest = Seconds{0.01}});
    int fired = 0;
    timer.wait(Seconds{0}, [&] { ++fired; }).reset();
    auto later = timer.wait(Seconds{0.05}, [&] { fired += 10; });
    ASSERT_TRUE(loop.runUntil([&] { return fired >= 10; }, kPatience));
    EXPECT_EQ(fired, 10);
}

} // namespace
} // namespace tarnel
