/*
 * Checks the agent socket server end to end on a real Unix socket under a temporary folder. Each
 * test builds a server on a Qt main loop, or on a queue it controls, with a clock that always
 * returns one fixed time and a logger that keeps every line. Bytes are sent over the socket, and
 * the test spins the loop until the records the server posts back have arrived. The tests cover
 * which lines count as records, how much of a flooding peer is kept, how reader-thread poll
 * failures are retried or given up, the text logged for each start failure, and how tasks still
 * queued when the server is destroyed are dropped.
 */
#include "Agents/AgentSocketServer.h"
#include "QtTestLoop.h"
#include "SocketTestSupport.h"
#include "System/Loop/QtMainLoop.h"

#include <atomic>
#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace tarnel {
namespace {

using namespace std::chrono_literals;
using test::sendToSocket;
using test::TemporaryFolder;

// The one receipt time every delivered event carries, whatever date the sender wrote.
const Date kReceipt = dateFromUnixSeconds(1'768'473'000);

// Its now() returns kReceipt on every call, so received() can predict each delivered event
// exactly.
class ReceiptClock final : public WallClock {
public:
    Date now() const override { return kReceipt; }
};

// Keeps level, category and message of each call; the defaulted equality lets a test compare the
// whole list in one expectation.
struct RecordingLogger final : Logger {
    void log(LogLevel level, std::string_view category, std::string_view message) override {
        lines.push_back({level, std::string(category), std::string(message)});
    }
    struct Line {
        LogLevel level;
        std::string category;
        std::string message;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> lines;
};

// The sent date is zero and is never what arrives: the server replaces it with the receipt time.
AgentEvent event(std::string sessionID, AgentSignal signal = AgentSignal::working,
                 std::optional<std::string> cwd = "/home/u/project") {
    return AgentEvent{AgentKind::codex, std::move(sessionID), std::move(cwd), signal,
                      dateFromReferenceSeconds(0)};
}

// What the server is expected to hand on: the same event with its date replaced by kReceipt. It
// takes its argument by value, so the caller's event keeps its original date.
AgentEvent received(AgentEvent sent) {
    sent.date = kReceipt;
    return sent;
}

class AgentSocketServerTest : public ::testing::Test {
protected:
    std::string socketPath() const { return (folder.path() / "Tarnel" / "agent.sock").string(); }

    // The delivery callback also checks the thread, so any record handed over off the main thread
    // fails the test.
    std::unique_ptr<AgentSocketServer> makeServer(std::string path) {
        return std::make_unique<AgentSocketServer>(
            std::move(path), loop,
            [this](AgentEvent delivered) {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                events.push_back(std::move(delivered));
            },
            clock, logger);
    }

    // Gives up after ten seconds and still returns what has arrived, so a missing record shows as
    // a mismatch instead of a hang.
    std::vector<AgentEvent> waitForEvents(std::size_t count) {
        test::runQtLoopUntil([&] { return events.size() >= count; }, 10s);
        return events;
    }

    TemporaryFolder folder;
    QCoreApplication& application = test::qtApplication();
    QtMainLoop loop;
    ReceiptClock clock;
    RecordingLogger logger;
    // Captured when the fixture is built, on the thread that runs the test body and the Qt loop.
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<AgentEvent> events;
};

TEST_F(AgentSocketServerTest, DeliversEachRecordOnTheMainThreadStampedOnReceipt) {
    const auto server = makeServer(socketPath());
    server->start();
    ASSERT_TRUE(server->isListening());
    const auto first = event("one");
    const auto second = event("two", AgentSignal::finished, std::nullopt);
    // The second record has no trailing newline and a null cwd, and it is still delivered in order
    // after the first.
    ASSERT_TRUE(sendToSocket(socketPath(), first.wireLine() + "\n" + second.wireLine()));
    EXPECT_EQ(waitForEvents(2), (std::vector{received(first), received(second)}));
    EXPECT_TRUE(logger.lines.empty());
}

// A poll that fails hard a given number of times, then waits as usual.
std::atomic<int> pollFailuresLeft = 0;
// Called by the reader thread while the test thread sets the counter, hence the atomic. Each
// failure sets errno to EINVAL and returns -1, as a hard poll error does.
int failingPoll(pollfd* fds, nfds_t count, int timeout) {
    if (pollFailuresLeft > 0) {
        --pollFailuresLeft;
        errno = EINVAL;
        return -1;
    }
    return ::poll(fds, count, timeout);
}

// The reader thread stopping on a hard poll failure must never leave the application deaf while
// it seems to listen: it is logged and listening starts again.
TEST_F(AgentSocketServerTest, AReaderStoppedByAPollFailureIsLoggedAndStartedAgain) {
    // A single failure: the reader stops once, the server logs it, and it must then listen again.
    pollFailuresLeft = 1;
    // The poll function is injected as the last constructor argument.
    AgentSocketServer server(
        socketPath(), loop,
        [this](AgentEvent delivered) { events.push_back(std::move(delivered)); }, clock, logger, {},
        failingPoll);
    server.start();
    ASSERT_TRUE(test::runQtLoopUntil([&] { return !logger.lines.empty(); }, 10s));
    EXPECT_EQ(logger.lines[0].category, "agents");
    // The logged message carries the errno in parentheses.
    EXPECT_NE(logger.lines[0].message.find("(" + std::to_string(EINVAL) + ")"), std::string::npos);
    EXPECT_TRUE(server.isListening());
    const auto sent = event("after");
    ASSERT_TRUE(sendToSocket(socketPath(), sent.wireLine()));
    EXPECT_EQ(waitForEvents(1), std::vector{received(sent)});
}

// A reader that cannot be kept running reports not listening instead of seeming to.
TEST_F(AgentSocketServerTest, AReaderThatKeepsFailingEndsNotListening) {
    // Far more failures than the server will retry, so it ends by logging a line containing
    // "abandon".
    pollFailuresLeft = 1'000;
    AgentSocketServer server(
        socketPath(), loop, [](AgentEvent) {}, clock, logger, {}, failingPoll);
    server.start();
    ASSERT_TRUE(test::runQtLoopUntil(
        [&] {
            return !logger.lines.empty() &&
                   logger.lines.back().message.find("abandon") != std::string::npos;
        },
        10s));
    EXPECT_FALSE(server.isListening());
    // The counter is a global shared by every test in the process, so it is reset here.
    pollFailuresLeft = 0;
}

TEST_F(AgentSocketServerTest, SkipsLinesThatAreNotRecordsAndKeepsTheOthers) {
    const auto server = makeServer(socketPath());
    server->start();
    const auto valid = event("valid");
    // Each is rejected: not JSON, an agent name with the wrong case, no date, and a signal with
    // the wrong case. The valid record sent after them in the same write still arrives.
    const std::string lines[] = {
        "not json",
        R"({"agent":"Claude","sessionID":"x","signal":"working","date":1})",
        R"({"agent":"codex","sessionID":"x","signal":"working"})",
        R"({"agent":"codex","sessionID":"x","signal":"Working","date":1})",
    };
    std::string bytes;
    for (const auto& line : lines) {
        bytes += line + "\n";
    }
    ASSERT_TRUE(sendToSocket(socketPath(), bytes + valid.wireLine()));
    // Accepted as-is: an empty session ID, a null cwd that becomes nullopt, and an unknown key "x"
    // that is ignored. The date of 5 is replaced on receipt.
    ASSERT_TRUE(sendToSocket(socketPath(), R"({"agent":"claude","sessionID":"",)"
                                           R"("cwd":null,"signal":"finished","date":5,"x":[]})"
                                           "\n"));
    const auto delivered = waitForEvents(2);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0], received(valid));
    EXPECT_EQ(delivered[1], (AgentEvent{AgentKind::claudeCode, "", std::nullopt,
                                        AgentSignal::finished, kReceipt}));
    // Rejected lines are dropped without any log line.
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(AgentSocketServerTest, DeliversTheRecordsWithinTheBoundOfAFloodingPeer) {
    const auto server = makeServer(socketPath());
    server->start();
    std::string flood;
    std::size_t withinBound = 0;
    // Builds just over 100'000 bytes of records in one send. withinBound counts the records that
    // end within the first 65'536 bytes.
    for (int index = 0; flood.size() < 100'000; ++index) {
        flood += event("s" + std::to_string(index)).wireLine();
        if (flood.size() <= 65'536) {
            ++withinBound;
        }
    }
    ASSERT_TRUE(sendToSocket(socketPath(), flood));
    const auto after = event("after");
    ASSERT_TRUE(sendToSocket(socketPath(), after.wireLine()));
    // A second connection sent after the flood must still be served, and it arrives last.
    test::runQtLoopUntil([&] { return !events.empty() && events.back().sessionID == "after"; },
                         10s);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), received(after));
    const auto fromFlood = events.size() - 1;
    EXPECT_GE(fromFlood, withinBound);
    // The server keeps at least the records within the bound, and at most 4'096 bytes' worth more
    // plus two; everything later from that connection is dropped. The first record comes first.
    EXPECT_LT(fromFlood, withinBound + 4'096 / event("s0").wireLine().size() + 2);
    EXPECT_EQ(events.front().sessionID, "s0");
}

TEST_F(AgentSocketServerTest, LogsEachStartFailureWithItsOwnText) {
    const auto base = folder.path().string() + "/";
    // A path 104 characters long, which the server rejects with its own "path too long" message.
    const auto longPath = base + std::string(104 - base.size(), 'p');
    makeServer(longPath)->start();
    std::ofstream(folder.path() / "file") << "not a folder";
    // The parent is a plain file, so listening fails with ENOTDIR, and the message carries that
    // errno. Each server is a temporary, destroyed right after start().
    makeServer((folder.path() / "file" / "agent.sock").string())->start();
    using Line = RecordingLogger::Line;
    EXPECT_EQ(logger.lines,
              (std::vector<Line>{
                  {LogLevel::error, "agents", "Socket agents : chemin trop long"},
                  {LogLevel::error, "agents",
                   "Socket agents : écoute impossible (" + std::to_string(ENOTDIR) + ")"}}));
    // The too-long path is never created.
    EXPECT_FALSE(std::filesystem::exists(longPath));
}

// Keeps what the reader thread posts until the test runs it.
class QueueingExecutor final : public Executor {
public:
    // Stores each task instead of running it, so the test decides when, and whether, the reader
    // thread's posts run.
    void post(std::function<void()> task) override { queued.add(std::move(task)); }
    test::Collector<std::function<void()>> queued;
};

TEST_F(AgentSocketServerTest, EventsStillQueuedWhenTheServerGoesAwayAreDropped) {
    QueueingExecutor mainQueue;
    auto ownClock = std::make_unique<ReceiptClock>();
    int delivered = 0;
    auto server = std::make_unique<AgentSocketServer>(
        socketPath(), mainQueue, [&](AgentEvent) { ++delivered; }, *ownClock, logger);
    server->start();
    ASSERT_TRUE(sendToSocket(socketPath(), event("late").wireLine()));
    // Blocks until the reader thread has posted the task for the record.
    auto queued = mainQueue.queued.waitFor(1);
    ASSERT_EQ(queued.size(), 1u);
    // Both the server and the clock it was given are destroyed before the queued task runs;
    // running it must deliver nothing.
    server.reset();
    ownClock.reset();
    for (auto& task : queued) {
        task();
    }
    EXPECT_EQ(delivered, 0);
}

TEST(AgentSocketServerMessages, NamesEveryFailure) {
    // A socket creation failure is logged without its errno; a listen failure carries the errno in
    // parentheses.
    EXPECT_EQ(AgentSocketServer::logMessage({LocalLineServerError::socketFailed, EMFILE}),
              "Socket agents : création impossible");
    EXPECT_EQ(AgentSocketServer::logMessage({LocalLineServerError::listenFailed, EADDRINUSE}),
              "Socket agents : écoute impossible (98)");
}

} // namespace
} // namespace tarnel
