#include "PollLoop.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tarnel {
namespace {

using namespace std::chrono_literals;

TEST(PollLoopTest, postedTasksRunInOrderOnALaterTurnAndTheirOwnPostsWaitAnotherTurn) {
    PollLoop loop;
    std::vector<int> order;
    loop.post([&] {
        order.push_back(1);
        loop.post([&] { order.push_back(3); });
    });
    loop.post([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());

    loop.runOnce(0ms);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    loop.runOnce(0ms);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(PollLoopTest, taskPostedFromAnotherThreadWakesAWaitingLoop) {
    PollLoop loop;
    bool ran = false;
    std::thread poster([&] { loop.post([&] { ran = true; }); });
    EXPECT_TRUE(loop.runUntil([&] { return ran; }, 5s));
    poster.join();
}

// A loop may be destroyed as soon as it has seen what another thread did to it; that thread must
// not write its wake-up afterwards into a descriptor that took over the number. Each round, a
// thread runs `fromOtherThread` on a fresh loop while this one runs it with `drive`; the loop is
// destroyed when `drive` returns. Answers how many rounds found a late wake-up.
int lateWakeUps(const std::function<void(PollLoop&, std::atomic<bool>&)>& fromOtherThread,
                const std::function<void(PollLoop&, std::atomic<bool>&)>& drive) {
    constexpr int kRounds = 1000;
    int found = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto loop = std::make_unique<PollLoop>();
        std::atomic<bool> done = false;
        std::thread other([&] { fromOtherThread(*loop, done); });
        drive(*loop, done);
        loop.reset();
        // Most likely the number the loop's wake-up descriptor had.
        const int reused = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        other.join();
        std::uint64_t value = 0;
        if (reused >= 0 && ::read(reused, &value, sizeof value) == sizeof value) {
            ++found;
        }
        ::close(reused);
    }
    return found;
}

TEST(PollLoopTest, loopDestroyedRightAfterAForeignTaskRanGetsNoLateWakeUp) {
    const int found = lateWakeUps(
        [](PollLoop& loop, std::atomic<bool>& ran) { loop.post([&ran] { ran = true; }); },
        [](PollLoop& loop, std::atomic<bool>& ran) {
            // Spun by hand, without sleeping, so the task is taken as early as possible.
            while (!ran) {
                loop.runOnce(0ms);
            }
        });
    EXPECT_EQ(found, 0);
}

TEST(PollLoopTest, loopDestroyedRightAfterAForeignQuitGetsNoLateWakeUp) {
    const int found = lateWakeUps([](PollLoop& loop, std::atomic<bool>&) { loop.quit(); },
                                  [](PollLoop& loop, std::atomic<bool>&) { loop.run(); });
    EXPECT_EQ(found, 0);
}

TEST(PollLoopTest, watchedDescriptorRunsItsCallbackUntilTheWatchIsReleased) {
    PollLoop loop;
    const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    int calls = 0;
    auto watch = loop.watchReadable(fd, [&] {
        std::uint64_t value = 0;
        (void)::read(fd, &value, sizeof value);
        ++calls;
    });
    const std::uint64_t one = 1;
    ASSERT_EQ(::write(fd, &one, sizeof one), 8);
    EXPECT_TRUE(loop.runUntil([&] { return calls == 1; }, 5s));

    watch.reset();
    ASSERT_EQ(::write(fd, &one, sizeof one), 8);
    loop.runOnce(20ms);
    EXPECT_EQ(calls, 1);
    ::close(fd);
}

TEST(PollLoopTest, callbackMayReleaseItsOwnWatchAndAnotherReadyOne) {
    PollLoop loop;
    const int first = ::eventfd(1, EFD_NONBLOCK | EFD_CLOEXEC);
    const int second = ::eventfd(1, EFD_NONBLOCK | EFD_CLOEXEC);
    std::unique_ptr<FdWatch> firstWatch;
    std::unique_ptr<FdWatch> secondWatch;
    int calls = 0;
    auto releaseBoth = [&] {
        ++calls;
        firstWatch.reset();
        secondWatch.reset();
    };
    firstWatch = loop.watchReadable(first, releaseBoth);
    secondWatch = loop.watchReadable(second, releaseBoth);

    loop.runOnce(100ms);
    loop.runOnce(0ms);
    EXPECT_EQ(calls, 1);
    ::close(first);
    ::close(second);
}

TEST(PollLoopTest, watchMayOutliveTheLoop) {
    const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    std::unique_ptr<FdWatch> watch;
    {
        PollLoop loop;
        watch = loop.watchReadable(fd, [] {});
    }
    watch.reset();
    ::close(fd);
}

TEST(PollLoopTest, runReturnsAfterQuit) {
    PollLoop loop;
    loop.post([&] { loop.quit(); });
    loop.run();
    SUCCEED();
}

TEST(PollLoopTest, quitBeforeRunIsNotLostAndIsUsedUpByIt) {
    PollLoop loop;
    loop.quit();
    loop.run();
    bool ranAgain = false;
    loop.post([&] {
        ranAgain = true;
        loop.quit();
    });
    loop.run();
    EXPECT_TRUE(ranAgain);
}

} // namespace
} // namespace tarnel
