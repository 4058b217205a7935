// The Qt loop adapters: posted tasks and watched descriptors on Qt's loop, and the timerfd
// deadlines and boot-time countdowns running on them unchanged.
#include "Agents/AgentSocketServer.h"
#include "QtTestLoop.h"
#include "RecordingLogger.h"
#include "Scheduling/SystemClock.h"
#include "ScratchFolder.h"
#include "System/Loop/QtMainLoop.h"
#include "Timers/BoottimeTimer.h"
#include "Timers/TimerfdDeadlineScheduler.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tarnel {
namespace {

using test::runQtLoopUntil;

class QtMainLoopTest : public ::testing::Test {
protected:
    // Declared before the loop and the logger, and members are built in declaration order, so the
    // Qt application exists first.
    QCoreApplication& application = test::qtApplication();
    QtMainLoop loop;
    test::RecordingLogger logger;
};

// Task 1 posts task 3 while task 2 is already queued, so 3 lands behind 2 and the order is 1, 2,
// 3. The empty check right after posting shows that post never runs a task inline.
TEST_F(QtMainLoopTest, postedTasksRunLaterInPostingOrder) {
    std::vector<int> ran;
    loop.post([&] {
        ran.push_back(1);
        loop.post([&] { ran.push_back(3); });
    });
    loop.post([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());
    ASSERT_TRUE(runQtLoopUntil([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

// All 100 posts come from a second thread, which is joined before the loop runs. Each recorded id
// must then equal the test's own thread, the one spinning the Qt loop.
TEST_F(QtMainLoopTest, tasksPostedFromAnotherThreadRunOnTheLoopThread) {
    std::vector<std::thread::id> ranOn;
    std::thread poster([&] {
        for (int index = 0; index < 100; ++index) {
            loop.post([&] { ranOn.push_back(std::this_thread::get_id()); });
        }
    });
    poster.join();
    ASSERT_TRUE(runQtLoopUntil([&] { return ranOn.size() == 100; }));
    for (const auto& id : ranOn) {
        // The second write makes the eventfd readable again. The posted marker and one more
        // processEvents give the loop turns in which a live watch would be called, so calls
        // staying at 1 shows that the released watch no longer calls back.
        EXPECT_EQ(id, std::this_thread::get_id());
    }
}

// The executor is destroyed before the loop gets a turn. Once the marker posted afterwards has
// run, the loop has been through its queue, so ran staying false means the stale task was dropped.
TEST_F(QtMainLoopTest, tasksStillQueuedWhenTheExecutorGoesAwayAreDropped) {
    bool ran = false;
    {
        QtExecutor executor;
        executor.post([&] { ran = true; });
    }
    bool marker = false;
    loop.post([&] { marker = true; });
    ASSERT_TRUE(runQtLoopUntil([&] { return marker; }));
    EXPECT_FALSE(ran);
}

// Writing to the eventfd counter makes the descriptor readable. The callback drains the 8-byte
// value and then destroys its own watch from inside the call.
TEST_F(QtMainLoopTest, aWatchedDescriptorCallsBackUntilItsWatchIsReleased) {
    const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    int calls = 0;
    std::unique_ptr<FdWatch> watch;
    watch = loop.watchReadable(fd, [&] {
        std::uint64_t value = 0;
        [[maybe_unused]] auto read = ::read(fd, &value, sizeof value);
        ++calls;
        watch.reset(); // released from inside its own callback
    });
    const std::uint64_t one = 1;
    ASSERT_EQ(::write(fd, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    ASSERT_TRUE(runQtLoopUntil([&] { return calls == 1; }));

    ASSERT_EQ(::write(fd, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    bool marker = false;
    loop.post([&] { marker = true; });
    ASSERT_TRUE(runQtLoopUntil([&] { return marker; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    ::close(fd);
}

// A deadline one second in the past still does not run inside schedule; it fires on a later loop
// turn. The empty logger shows the timerfd path reported nothing.
TEST_F(QtMainLoopTest, aDeadlineAlreadyPassedFiresOnALaterTurnThroughTheTimerfdScheduler) {
    TimerfdDeadlineScheduler scheduler(loop, logger);
    SystemClock clock;
    bool fired = false;
    auto deadline = scheduler.schedule(clock.now() - Seconds{1}, [&] { fired = true; });
    EXPECT_FALSE(fired);
    ASSERT_TRUE(runQtLoopUntil([&] { return fired; }));
    EXPECT_TRUE(logger.lines.empty());
}

// Both deadlines are due now. Waiting until the later one fires gives the cancelled one the same
// turn to fire, so its flag staying false shows cancel took effect.
TEST_F(QtMainLoopTest, aCancelledDeadlineNeverFires) {
    TimerfdDeadlineScheduler scheduler(loop, logger);
    SystemClock clock;
    bool cancelledFired = false;
    bool laterFired = false;
    auto cancelled = scheduler.schedule(clock.now(), [&] { cancelledFired = true; });
    cancelled->cancel();
    auto later = scheduler.schedule(clock.now(), [&] { laterFired = true; });
    ASSERT_TRUE(runQtLoopUntil([&] { return laterFired; }));
    EXPECT_FALSE(cancelledFired);
}

// A 10 ms boot-time countdown must not end inside wait, only on the loop, and without any log
// line.
TEST_F(QtMainLoopTest, aBoottimeCountdownEndsOnTheLoop) {
    BoottimeTimer timer(loop, logger);
    bool ended = false;
    auto wait = timer.wait(Seconds{0.01}, [&] { ended = true; });
    EXPECT_FALSE(ended);
    ASSERT_TRUE(runQtLoopUntil([&] { return ended; }));
    EXPECT_TRUE(logger.lines.empty());
}

// One connection, one line, close: what the relay tool does.
bool sendLine(const std::string& path, const std::string& line) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most sun_path minus one bytes, so the zero-initialised last byte stays a
    // terminator and longer paths are cut short.
    std::memcpy(address.sun_path, path.data(), std::min(path.size(), sizeof address.sun_path - 1));
    // The && skips send when connect fails. MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE,
    // and a short send counts as failure.
    const bool sent =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
    ::close(fd);
    return sent;
}

// The server listens on a socket in a scratch folder. The event is sent as its wire line and must
// come back with the same session and agent, delivered on the test's thread.
TEST_F(QtMainLoopTest, theAgentSocketServerHandsEachEventToTheLoopThread) {
    test::ScratchFolder folder;
    const auto path = (folder.path() / "agent.sock").string();
    SystemClock clock;
    std::vector<AgentEvent> received;
    std::vector<std::thread::id> receivedOn;
    AgentSocketServer server(
        path, loop,
        [&](AgentEvent event) {
            received.push_back(std::move(event));
            receivedOn.push_back(std::this_thread::get_id());
        },
        clock, logger);
    server.start();
    ASSERT_TRUE(server.isListening());

    const AgentEvent sent{AgentKind::codex, "s1", "/home/ada/MyProject", AgentSignal::working,
                          clock.now()};
    ASSERT_TRUE(sendLine(path, sent.wireLine()));
    ASSERT_TRUE(runQtLoopUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received[0].sessionID, "s1");
    EXPECT_EQ(received[0].agent, AgentKind::codex);
    EXPECT_EQ(receivedOn[0], std::this_thread::get_id());
}

} // namespace
} // namespace tarnel
