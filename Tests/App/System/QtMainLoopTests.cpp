// The Qt loop adapters: posted tasks and watched descriptors on Qt's loop, and the timerfd
// deadlines and boot-time countdowns running on them unchanged.
#include "Agents/BoottimeTimer.h"
#include "QtTestLoop.h"
#include "RecordingLogger.h"
#include "Scheduling/SystemClock.h"
#include "System/QtMainLoop.h"
#include "System/TimerfdDeadlineScheduler.h"

#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tarnel {
namespace {

using testing::runQtLoopUntil;

// Each test gets a fresh QtMainLoop and a logger whose recorded lines the timer tests expect to
// stay empty; the application reference is declared first, so it is initialised before the loop.
class QtMainLoopTest : public ::testing::Test {
protected:
    QCoreApplication& application = testing::qtApplication();
    QtMainLoop loop;
    testing::RecordingLogger logger;
};

TEST_F(QtMainLoopTest, postedTasksRunLaterInPostingOrder) {
    std::vector<int> ran;
    loop.post([&] {
        ran.push_back(1);
        // This task is posted from inside task 1, so it queues behind task 2, which was already
        // waiting; the expected order is therefore 1, 2, 3 and not 1, 3, 2.
        loop.post([&] { ran.push_back(3); });
    });
    loop.post([&] { ran.push_back(2); });
    // Nothing runs inside post itself; every task waits for the Qt loop to turn.
    EXPECT_TRUE(ran.empty());
    ASSERT_TRUE(runQtLoopUntil([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(QtMainLoopTest, tasksPostedFromAnotherThreadRunOnTheLoopThread) {
    std::vector<std::thread::id> ranOn;
    std::thread poster([&] {
        for (int index = 0; index < 100; ++index) {
            // All 100 tasks are queued from the poster thread, but the lambda runs on the loop
            // thread, so ranOn is only ever written there.
            loop.post([&] { ranOn.push_back(std::this_thread::get_id()); });
        }
    });
    // The thread is joined before the loop runs, so every post has already happened when
    // runQtLoopUntil starts draining the queue.
    poster.join();
    ASSERT_TRUE(runQtLoopUntil([&] { return ranOn.size() == 100; }));
    for (const auto& id : ranOn) {
        // The test thread is the one running the Qt loop, so every recorded id must equal it.
        EXPECT_EQ(id, std::this_thread::get_id());
    }
}

TEST_F(QtMainLoopTest, tasksStillQueuedWhenTheExecutorGoesAwayAreDropped) {
    bool ran = false;
    {
        // This executor is separate from the fixture's loop and is destroyed at the closing brace,
        // before any loop turn, while its task is still queued.
        QtExecutor executor;
        executor.post([&] { ran = true; });
    }
    bool marker = false;
    // The marker shows the loop has turned past the point where the dropped task would have run.
    loop.post([&] { marker = true; });
    ASSERT_TRUE(runQtLoopUntil([&] { return marker; }));
    EXPECT_FALSE(ran);
}

TEST_F(QtMainLoopTest, aWatchedDescriptorCallsBackUntilItsWatchIsReleased) {
    const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    int calls = 0;
    std::unique_ptr<FdWatch> watch;
    // The watch is held by the test and reset from within its own callback, which checks that the
    // adapter copes with being destroyed during its own dispatch.
    watch = loop.watchReadable(fd, [&] {
        std::uint64_t value = 0;
        // Reading the eventfd resets its counter, so the descriptor stops being readable.
        [[maybe_unused]] auto read = ::read(fd, &value, sizeof value);
        ++calls;
        watch.reset(); // released from inside its own callback
    });
    const std::uint64_t one = 1;
    ASSERT_EQ(::write(fd, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    ASSERT_TRUE(runQtLoopUntil([&] { return calls == 1; }));

    // A second write makes the descriptor readable again; with the watch released, no callback may
    // follow.
    ASSERT_EQ(::write(fd, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    bool marker = false;
    loop.post([&] { marker = true; });
    ASSERT_TRUE(runQtLoopUntil([&] { return marker; }));
    // One more event-processing pass gives a late notification a chance to arrive before calls is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    ::close(fd);
}

TEST_F(QtMainLoopTest, aDeadlineAlreadyPassedFiresOnALaterTurnThroughTheTimerfdScheduler) {
    TimerfdDeadlineScheduler scheduler(loop, logger);
    SystemClock clock;
    bool fired = false;
    // The deadline is one second in the past, yet the callback must wait for the loop and not fire
    // inside schedule; the handle is kept in deadline for the whole test.
    auto deadline = scheduler.schedule(clock.now() - Seconds{1}, [&] { fired = true; });
    EXPECT_FALSE(fired);
    ASSERT_TRUE(runQtLoopUntil([&] { return fired; }));
    // The timerfd path logs nothing when it works.
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(QtMainLoopTest, aCancelledDeadlineNeverFires) {
    TimerfdDeadlineScheduler scheduler(loop, logger);
    SystemClock clock;
    bool cancelledFired = false;
    bool laterFired = false;
    auto cancelled = scheduler.schedule(clock.now(), [&] { cancelledFired = true; });
    // The first deadline is cancelled before the loop turns; the second, set for the same time,
    // shows the loop reached the moment when the first would have fired.
    cancelled->cancel();
    auto later = scheduler.schedule(clock.now(), [&] { laterFired = true; });
    ASSERT_TRUE(runQtLoopUntil([&] { return laterFired; }));
    EXPECT_FALSE(cancelledFired);
}

TEST_F(QtMainLoopTest, aBoottimeCountdownEndsOnTheLoop) {
    BoottimeTimer timer(loop, logger);
    bool ended = false;
    // A 10 ms countdown whose handle is held in wait for the whole test; it must not end inside
    // the wait call.
    auto wait = timer.wait(Seconds{0.01}, [&] { ended = true; });
    EXPECT_FALSE(ended);
    ASSERT_TRUE(runQtLoopUntil([&] { return ended; }));
    EXPECT_TRUE(logger.lines.empty());
}

} // namespace
} // namespace tarnel
