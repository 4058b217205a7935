/*
 * Drives the local line server over real Unix sockets in a temporary folder. Each test starts a
 * server whose callback files every connection's lines into a collector, then connects or sends
 * through the socket helpers, waits on the collector and checks what arrived. splitLines is
 * checked alone first, since it is the rule that turns a connection's bytes into lines. The other
 * tests cover how start prepares the path and its folders, which errors it reports, the size bound
 * and deadline per connection, and which peers are served at all.
 */
#include "SocketTestSupport.h"
#include "Sockets/LocalLineServer.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <numeric>
#include <sys/stat.h>
#include <thread>

namespace tarnel {
namespace {

using namespace std::chrono_literals;
using test::Collector;
using test::connectTo;
using test::sendAll;
using test::sendToSocket;
using test::TemporaryFolder;

using Lines = std::vector<std::string>;

// One splitLines input and the lines it must give.
struct SplitCase {
    std::string bytes;
    Lines lines;
};

TEST(SplitLines, SplitsAtLineFeedsAndDropsEmptyPieces) {
    // Only the line feed splits. In the last case the carriage return stays at the end of the
    // line, and the empty piece before the leading line feed is dropped.
    const SplitCase cases[] = {
        {"", {}},
        {"\n\n", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\n\nb\n", {"a", "b"}},
        {"\n{\"x\":1}\r\n", {"{\"x\":1}\r"}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(splitLines(testCase.bytes), testCase.lines) << testCase.bytes;
    }
}

// Uses lstat, so a symlink at the path is reported as a link and not as its target. If the call
// fails, the zeroed struct yields mode 0, which passes no type or permission check below.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode;
}

class LocalLineServerTest : public ::testing::Test {
protected:
    // The support folder does not exist before a server starts, so every test that uses this path
    // also exercises folder creation.
    std::string socketPath() const { return (folder.path() / "support" / "agent.sock").string(); }

    // Each call makes a new server whose callback adds one Lines entry per connection to
    // connections. A failed start counts as a test failure, but the server is still returned.
    std::unique_ptr<LocalLineServer> startServer(LocalLineLimits limits = {}) {
        auto server = std::make_unique<LocalLineServer>(
            socketPath(), [this](Lines lines) { connections.add(std::move(lines)); }, limits);
        EXPECT_TRUE(server->start().has_value());
        return server;
    }

    TemporaryFolder folder;
    Collector<Lines> connections;
};

TEST_F(LocalLineServerTest, CreatesAPrivateFolderAndAPrivateSocketInPlaceOfAnOldSocket) {
    {
        // When this block ends, the server is destroyed and leaves its socket file behind, as the
        // next line asserts. The server after it must therefore replace a left-over socket.
        LocalLineServer earlierRun(socketPath(), [](Lines) {});
        ASSERT_TRUE(earlierRun.start().has_value());
    }
    ASSERT_TRUE(S_ISSOCK(modeOf(socketPath())));
    const auto server = startServer();
    ASSERT_TRUE(sendToSocket(socketPath(), "reaches the new server\n"));
    EXPECT_EQ(connections.waitFor(1), (std::vector<Lines>{{"reaches the new server"}}));
    EXPECT_TRUE(S_ISSOCK(modeOf(socketPath())));
    // Masking with 07777 keeps only the permission bits: owner read and write, nothing for group
    // or others.
    EXPECT_EQ(modeOf(socketPath()) & 07777, 0600u);

    const auto nested = (folder.path() / "a" / "b" / "agent.sock").string();
    LocalLineServer second(nested, [](Lines) {});
    ASSERT_TRUE(second.start().has_value());
    EXPECT_EQ(modeOf(folder.path() / "a") & 07777, 0700u);
    EXPECT_EQ(modeOf(folder.path() / "a" / "b") & 07777, 0700u);
}

TEST_F(LocalLineServerTest, KeepsAnythingAtThePathThatIsNotALeftOverSocket) {
    std::filesystem::create_directories(folder.path() / "support");
    // A regular file at the socket path must make start fail with EADDRINUSE and leave its content
    // untouched.
    std::ofstream(socketPath()) << "the user's own file";
    LocalLineServer server(socketPath(), [](Lines) {});
    const auto result = server.start();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().error, LocalLineServerError::listenFailed);
    EXPECT_EQ(result.error().systemError, EADDRINUSE);
    std::ifstream kept(socketPath());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's own file");

    const auto target = folder.path() / "target";
    std::ofstream(target) << "elsewhere";
    std::filesystem::remove(socketPath());
    // Start is called again on the same server, now with a symlink at the path. Both the link and
    // the file it points to must survive.
    std::filesystem::create_symlink(target, socketPath());
    EXPECT_FALSE(server.start().has_value());
    EXPECT_TRUE(std::filesystem::is_symlink(socketPath()));
    EXPECT_TRUE(std::filesystem::is_regular_file(target));
}

TEST_F(LocalLineServerTest, AcceptsAPathOf103BytesAndRefusesOneOf104) {
    const auto base = folder.path().string() + "/";
    // Pads the folder path with 'p' up to the given total length. For example, a base of 20 bytes
    // and a length of 103 append 83 characters.
    const auto pathOfLength = [&](std::size_t length) {
        return base + std::string(length - base.size(), 'p');
    };
    LocalLineServer fits(pathOfLength(103), [](Lines) {});
    EXPECT_TRUE(fits.start().has_value());
    EXPECT_TRUE(fits.isListening());

    LocalLineServer tooLong(pathOfLength(104), [](Lines) {});
    const auto result = tooLong.start();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().error, LocalLineServerError::pathTooLong);
    EXPECT_FALSE(std::filesystem::exists(pathOfLength(104)));
    EXPECT_FALSE(tooLong.isListening());
}

TEST_F(LocalLineServerTest, ReportsTheErrnoWhenTheFolderCannotBeUsed) {
    std::ofstream(folder.path() / "file") << "not a folder";
    LocalLineServer server((folder.path() / "file" / "agent.sock").string(), [](Lines) {});
    const auto result = server.start();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().error, LocalLineServerError::listenFailed);
    EXPECT_EQ(result.error().systemError, ENOTDIR);
}

TEST_F(LocalLineServerTest, DeliversTheLinesOfEachConnectionInOrder) {
    const auto server = startServer();
    // One connection yields three lines: the empty piece between the two line feeds is dropped,
    // and the unterminated tail is still delivered.
    ASSERT_TRUE(sendToSocket(socketPath(), "first\n\nsecond\nlast without line feed"));
    const auto received = connections.waitFor(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (Lines{"first", "second", "last without line feed"}));
}

TEST_F(LocalLineServerTest, AnEmptyConnectionDeliversNothingAndNothingIsWrittenBack) {
    const auto server = startServer();
    // An empty send must produce no entry, which the single {"hello"} entry at the end confirms.
    ASSERT_TRUE(sendToSocket(socketPath(), ""));
    const int fd = connectTo(socketPath());
    sendAll(fd, "hello\n");
    ::shutdown(fd, SHUT_WR);
    char reply = 0;
    EXPECT_EQ(::recv(fd, &reply, 1, 0), 0); // end of stream, no reply byte
    ::close(fd);
    const auto received = connections.waitFor(1);
    EXPECT_EQ(received, (std::vector<Lines>{{"hello"}}));
}

TEST_F(LocalLineServerTest, StopsReadingAtTheBoundAndStillServesTheNextConnection) {
    const auto server = startServer();
    std::string flood;
    // Each line is "record N" plus 90 dots and a line feed, so record 0 takes 99 bytes. About a
    // thousand such lines push the flood past 100,000 bytes, well beyond the bound.
    for (int index = 0; flood.size() < 100'000; ++index) {
        flood += "record " + std::to_string(index) + std::string(90, '.') + "\n";
    }
    ASSERT_TRUE(sendToSocket(socketPath(), flood));
    ASSERT_TRUE(sendToSocket(socketPath(), "next\n"));
    const auto received = connections.waitFor(2);
    ASSERT_EQ(received.size(), 2u);
    const auto& cut = received[0];
    // Adds one byte per line for the line feed that splitLines removed. The accepted range, 65,536
    // to 65,535 + 4,096 + 1 = 69,632, lets reading stop anywhere within one more 4,096-byte
    // stretch past the bound.
    const auto bytesRead =
        std::accumulate(cut.begin(), cut.end(), std::size_t{0},
                        [](auto sum, const auto& line) { return sum + line.size() + 1; });
    EXPECT_GE(bytesRead, 65'536u);
    EXPECT_LE(bytesRead, 65'535u + 4'096u + 1u);
    EXPECT_EQ(cut.front(), flood.substr(0, flood.find('\n')));
    EXPECT_EQ(received[1], Lines{"next"});
}

TEST_F(LocalLineServerTest, ALineAtTheSizeLimitDoesNotHoldBackTheNextConnection) {
    const auto server = startServer();
    // The first line alone is 65,536 bytes, so the bound is reached inside it. The whole line must
    // still be delivered, and the second connection must not wait behind it.
    ASSERT_TRUE(sendToSocket(socketPath(), std::string(65'536, 'x') + "\nafter the bound\n"));
    ASSERT_TRUE(sendToSocket(socketPath(), "valid\n"));
    const auto received = connections.waitFor(2);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].front().size(), 65'536u);
    EXPECT_EQ(received[1], Lines{"valid"});
}

TEST_F(LocalLineServerTest, ASilentOrTricklingPeerDoesNotHoldTheReader) {
    LocalLineLimits limits;
    // Long enough that the prompt is read before it on a loaded machine.
    limits.connectionDeadline = 3s;
    const auto server = startServer(limits);
    // Two connections hold the reader open: one never writes, the other sends a partial line. A
    // third connection's prompt must still be delivered first.
    const int silent = connectTo(socketPath());
    const int trickling = connectTo(socketPath());
    sendAll(trickling, "par");
    ASSERT_TRUE(sendToSocket(socketPath(), "prompt\n"));
    const auto first = connections.waitFor(1);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0], Lines{"prompt"});

    // The trickling peer keeps sending; its deadline still ends the connection, and what it
    // sent so far is processed.
    sendAll(trickling, "tial");
    // The trickling connection is never closed before this wait, so only its deadline can end it;
    // "par" and "tial" arrive joined as one line.
    const auto all = connections.waitFor(2);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], Lines{"partial"});
    ::close(silent);
    ::close(trickling);
}

TEST_F(LocalLineServerTest, AFloodOfIdleConnectionsDoesNotLoseTheEventsThatFollow) {
    LocalLineLimits limits;
    limits.connectionDeadline = 10s;
    const auto server = startServer(limits);
    std::vector<int> idle;
    for (int index = 0; index < 40; ++index) {
        idle.push_back(connectTo(socketPath()));
    }
    constexpr int kSenders = 4;
    constexpr int kPerSender = 50;
    std::vector<std::thread> senders;
    for (int sender = 0; sender < kSenders; ++sender) {
        senders.emplace_back([&, sender] {
            for (int index = 0; index < kPerSender; ++index) {
                sendToSocket(socketPath(), std::to_string(sender * kPerSender + index) + "\n");
            }
        });
    }
    for (auto& sender : senders) {
        sender.join();
    }
    // All arrive while the idle connections are still open.
    const auto received = connections.waitFor(kSenders * kPerSender, 8s);
    // All 200 one-line connections must arrive within the 8-second wait, which ends before the
    // 10-second deadline would close the idle ones.
    EXPECT_EQ(received.size(), static_cast<std::size_t>(kSenders * kPerSender));
    for (const int fd : idle) {
        ::close(fd);
    }
}

TEST_F(LocalLineServerTest, ClosesAnotherUsersConnectionUnread) {
    // The last argument is one above this process's effective user id, so the test's own
    // connection comes from a different user id than the one given.
    LocalLineServer server(
        socketPath(), [this](Lines lines) { connections.add(std::move(lines)); }, {},
        ::geteuid() + 1);
    ASSERT_TRUE(server.start().has_value());
    const int fd = connectTo(socketPath());
    ASSERT_GE(fd, 0);
    sendAll(fd, "intruder\n");
    char byte = 0;
    EXPECT_LE(::recv(fd, &byte, 1, 0), 0); // the server hung up without a word
    ::close(fd);
    EXPECT_TRUE(connections.waitFor(1, 300ms).empty());
}

TEST_F(LocalLineServerTest, ANewServerOnTheSamePathTakesItOver) {
    Collector<Lines> firstLines;
    // The first server stays listening, but the path now leads to the second, so only the second's
    // callback receives the line.
    LocalLineServer first(socketPath(), [&](Lines lines) { firstLines.add(std::move(lines)); });
    ASSERT_TRUE(first.start().has_value());
    const auto second = startServer();
    ASSERT_TRUE(sendToSocket(socketPath(), "to the newest\n"));
    EXPECT_EQ(connections.waitFor(1), (std::vector<Lines>{{"to the newest"}}));
    EXPECT_TRUE(first.isListening());
    EXPECT_TRUE(firstLines.items().empty());
}

} // namespace
} // namespace tarnel
