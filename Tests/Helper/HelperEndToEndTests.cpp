// The test build of the helper, started by socket activation against a private bus with mocked
// logind and polkit, driven by a stand-in for the application over the real socket.
#include "HelperTestSupport.h"
#include "HelperUnderTest.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarnel {
namespace {

using namespace std::chrono_literals;
using test::ChildProcess;

constexpr const char* kPolkitAction = "com.vornstead.helper.control";
constexpr const char* kLidInhibitor = "sleep:handle-lid-switch/block";
// Long enough that a heartbeat round trip plus the bus checks between beats stay far inside it on a
// loaded machine under the sanitizers.
constexpr int kLeaseMs = 4000;
constexpr int kIdleMs = 800;
constexpr auto kReplyTimeout = 10s;
constexpr auto kTick = 100ms;

std::string request(int id, const char* selector) {
    return "{\"id\":" + std::to_string(id) + ",\"method\":\"" + selector + "\"}";
}

std::string reply(int id, const char* value) {
    return "{\"id\":" + std::to_string(id) + ",\"reply\":" + value + "}";
}

class HelperEndToEnd : public testing::Test {
protected:
    test::TemporaryFolder folder;
    test::PrivateSystemBus bus{folder};
    test::BusCaller caller = bus.caller();
    std::string socketPath = folder.file("helper.sock");
    std::string statePath = folder.file("state/closed-lid-state.json");
    std::string logPath = folder.file("helper.log");
    std::optional<test::HelperUnderTest> activator;

    void SetUp() override { caller.allowPolkitActions({kPolkitAction}); }

    void startActivator(std::string expectedClient = TARNEL_HELPER_TEST_CLIENT) {
        activator.emplace(test::HelperUnderTestSettings{
            .socketPath = socketPath,
            .statePath = statePath,
            .busAddress = bus.address(),
            .shutdownTool = folder.file("no-shutdown"),
            .expectedClient = std::move(expectedClient),
            .logFile = logPath,
            .lease = std::chrono::milliseconds{kLeaseMs},
            .idleLimit = std::chrono::milliseconds{kIdleMs},
            .tick = kTick,
        });
    }

    std::unique_ptr<ChildProcess> connectClient(std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments{TARNEL_HELPER_TEST_CLIENT, socketPath};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        auto client = std::make_unique<ChildProcess>(std::move(arguments),
                                                     ChildProcess::Options{{}, logPath, true, -1});
        EXPECT_EQ(client->readLine(kReplyTimeout), "connected");
        return client;
    }

    std::optional<std::string> ask(ChildProcess& client, int id, const char* selector) {
        client.writeLine(request(id, selector));
        return client.readLine(kReplyTimeout);
    }

    bool inhibitorHeld() { return caller.inhibitors() == std::vector<std::string>{kLidInhibitor}; }
    bool noInhibitor() { return caller.inhibitors().empty(); }
    std::string log() { return test::readFile(logPath); }
    bool exitedWith(std::vector<int> statuses, std::chrono::milliseconds timeout = 10s) {
        return test::eventually([&] { return activator->exits() == statuses; }, timeout);
    }
};

TEST_F(HelperEndToEnd, EnableHeartbeatsAndRestoreHoldThenDropTheInhibitor) {
    startActivator();
    auto client = connectClient();
    EXPECT_EQ(ask(*client, 1, "protocolVersionWithReply:"), reply(1, "2"));
    EXPECT_EQ(ask(*client, 2, "heartbeatWithReply:"), reply(2, "false"));
    EXPECT_EQ(ask(*client, 3, "enableClosedLidWithReply:"), reply(3, "null"));
    EXPECT_TRUE(inhibitorHeld());
    EXPECT_NE(test::readFile(statePath).find("\"originalSleepDisabled\":false"), std::string::npos);

    // Heartbeats well inside the lease keep it alive far past one lease.
    for (int beat = 0; beat < 6; ++beat) {
        std::this_thread::sleep_for(std::chrono::milliseconds{kLeaseMs / 4});
        EXPECT_EQ(ask(*client, 10 + beat, "heartbeatWithReply:"), reply(10 + beat, "true"));
    }
    EXPECT_TRUE(inhibitorHeld());

    EXPECT_EQ(ask(*client, 20, "restoreSleepWithReply:"), reply(20, "null"));
    EXPECT_TRUE(test::eventually([&] { return noInhibitor(); }, 5s));
    EXPECT_FALSE(std::filesystem::exists(statePath));
    EXPECT_EQ(ask(*client, 21, "heartbeatWithReply:"), reply(21, "false"));
    const std::string lines = log();
    EXPECT_NE(lines.find("Capot fermé activé (veille système désactivée)"), std::string::npos);
    EXPECT_NE(lines.find("Veille système restaurée"), std::string::npos);
    EXPECT_EQ(activator->starts(), 1);
}

// The override belongs to the helper, not to a connection: the application may reconnect and
// keep renewing it.
TEST_F(HelperEndToEnd, OverrideOutlivesTheConnectionThatAppliedIt) {
    startActivator();
    auto first = connectClient();
    ASSERT_EQ(ask(*first, 1, "enableClosedLidWithReply:"), reply(1, "null"));
    first.reset();
    // Past the idle limit: the applied override alone keeps the helper running.
    std::this_thread::sleep_for(std::chrono::milliseconds{2 * kIdleMs});
    auto second = connectClient();
    EXPECT_EQ(ask(*second, 2, "heartbeatWithReply:"), reply(2, "true"));
    EXPECT_TRUE(inhibitorHeld());
    EXPECT_EQ(ask(*second, 3, "restoreSleepWithReply:"), reply(3, "null"));
    EXPECT_TRUE(test::eventually([&] { return noInhibitor(); }, 5s));
    EXPECT_EQ(activator->starts(), 1);
}

TEST_F(HelperEndToEnd, KilledApplicationLosesTheOverrideWithinTheLease) {
    startActivator();
    auto client = connectClient();
    ASSERT_EQ(ask(*client, 1, "enableClosedLidWithReply:"), reply(1, "null"));
    ASSERT_TRUE(inhibitorHeld());
    client->kill(SIGKILL);
    const auto killedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(test::eventually([&] { return noInhibitor(); }, 10s));
    // The lease, one tick and the bus's own latency; well short of a second lease.
    EXPECT_LT(std::chrono::steady_clock::now() - killedAt, std::chrono::milliseconds{2 * kLeaseMs});
    EXPECT_TRUE(test::eventually(
        [&] {
            return log().find("Bail expiré (app disparue) : veille système restaurée") !=
                   std::string::npos;
        },
        5s));
    EXPECT_FALSE(std::filesystem::exists(statePath));
    // With nothing applied and nobody connected, it leaves on its own.
    EXPECT_TRUE(exitedWith({0}));
}

TEST_F(HelperEndToEnd, OverrideLeftByACrashIsUndoneBeforeTheFirstReply) {
    std::filesystem::create_directories(folder.file("state"));
    std::ofstream{statePath} << R"({"originalSleepDisabled":false,"appliedAt":790000000.5})";
    startActivator();
    auto client = connectClient();
    EXPECT_EQ(ask(*client, 1, "heartbeatWithReply:"), reply(1, "false"));
    EXPECT_FALSE(std::filesystem::exists(statePath));
    EXPECT_NE(log().find("État capot fermé orphelin restauré au lancement"), std::string::npos);
}

TEST_F(HelperEndToEnd, IdleHelperExitsAndTheNextConnectionStartsItAgain) {
    startActivator();
    {
        auto client = connectClient();
        EXPECT_EQ(ask(*client, 1, "protocolVersionWithReply:"), reply(1, "2"));
    }
    ASSERT_TRUE(exitedWith({0}));
    auto client = connectClient();
    EXPECT_EQ(ask(*client, 2, "protocolVersionWithReply:"), reply(2, "2"));
    EXPECT_EQ(activator->starts(), 2);
}

TEST_F(HelperEndToEnd, ConnectionsMadeAroundTheIdleExitAreNeverLost) {
    startActivator();
    auto first = connectClient();
    EXPECT_EQ(ask(*first, 1, "protocolVersionWithReply:"), reply(1, "2"));
    first.reset();
    // Keep connecting across the moment the helper gives up: each must be answered, by this
    // helper or by the next one.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds{3 * kIdleMs};
    int id = 2;
    while (std::chrono::steady_clock::now() < until) {
        auto client = connectClient();
        ASSERT_EQ(ask(*client, id, "protocolVersionWithReply:"), reply(id, "2"));
        ++id;
        client.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds{kIdleMs - 50});
    }
}

TEST_F(HelperEndToEnd, RefusedPeersReachNoMethodAndLeaveNothingOpen) {
    startActivator();
    // This test process is not the expected client executable.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string line = request(1, "enableClosedLidWithReply:") + "\n";
    ASSERT_EQ(::send(fd, line.data(), line.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(line.size()));
    char answer[64];
    // Closed unread: an end of stream or a reset, never a reply.
    EXPECT_LE(::recv(fd, answer, sizeof answer, 0), 0) << "a refused peer got an answer";
    ::close(fd);
    // An administrator can see why: one line with the reason.
    EXPECT_TRUE(test::eventually([&] { return log().find("Pair refusé") != std::string::npos; },
                                 kReplyTimeout))
        << log();

    // The right executable, but polkit says no.
    caller.allowPolkitActions({});
    auto client = connectClient();
    client->writeLine(request(2, "enableClosedLidWithReply:"));
    EXPECT_EQ(client->readLine(kReplyTimeout), std::nullopt);
    EXPECT_TRUE(noInhibitor());
    // Both refusals left the connection count at zero: the idle exit still comes.
    EXPECT_TRUE(exitedWith({0}));
}

// A checked process could connect and hand the connection to a child (or exec something else
// after the check): only requests sent by the process that was checked are answered.
TEST_F(HelperEndToEnd, RequestsFromAnotherProcessThanTheCheckedOneAreRefused) {
    startActivator();
    auto handedOver = connectClient({"--from-child"});
    handedOver->writeLine(request(1, "protocolVersionWithReply:"));
    EXPECT_EQ(handedOver->readLine(kReplyTimeout), std::nullopt);
    EXPECT_TRUE(test::eventually([&] { return log().find("Requête refusée") != std::string::npos; },
                                 kReplyTimeout))
        << log();

    auto direct = connectClient();
    EXPECT_EQ(ask(*direct, 2, "protocolVersionWithReply:"), reply(2, "2"));
}

TEST_F(HelperEndToEnd, BadInputClosesOnlyThatConnection) {
    startActivator();
    auto keeper = connectClient();
    ASSERT_EQ(ask(*keeper, 1, "enableClosedLidWithReply:"), reply(1, "null"));

    auto garbage = connectClient();
    garbage->writeLine("this is not a request");
    EXPECT_EQ(garbage->readLine(kReplyTimeout), std::nullopt);
    auto unknown = connectClient();
    unknown->writeLine(request(5, "rebootWithReply:"));
    EXPECT_EQ(unknown->readLine(kReplyTimeout), std::nullopt);
    auto huge = connectClient();
    huge->writeLine(std::string(100'000, 'x'));
    EXPECT_EQ(huge->readLine(kReplyTimeout), std::nullopt);

    // Not a heartbeat: on a loaded machine the lease may have run out meanwhile.
    EXPECT_EQ(ask(*keeper, 2, "protocolVersionWithReply:"), reply(2, "2"));
    EXPECT_EQ(ask(*keeper, 3, "restoreSleepWithReply:"), reply(3, "null"));
}

TEST_F(HelperEndToEnd, SleepNowAnswersAfterLogindAcceptedOrRefused) {
    startActivator();
    auto client = connectClient();
    ASSERT_EQ(ask(*client, 1, "enableClosedLidWithReply:"), reply(1, "null"));
    EXPECT_EQ(ask(*client, 2, "sleepNowWithReply:"), reply(2, "null"));
    EXPECT_TRUE(test::eventually([&] { return noInhibitor(); }, 5s));
    const auto calls = caller.recordedCalls(test::kLogindService, test::kLogindPath);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Suspend"), calls.end());

    ASSERT_TRUE(caller.addMockMethod(test::kLogindService, test::kLogindPath, test::kLogindManager,
                                     "Suspend", "b",
                                     "raise dbus.exceptions.DBusException('busy', "
                                     "name='org.freedesktop.login1.OperationInProgress')"));
    EXPECT_EQ(ask(*client, 3, "sleepNowWithReply:"),
              reply(3, "\"org.freedesktop.login1.OperationInProgress : busy\""));
    EXPECT_NE(log().find("Mise en veille impossible : org.freedesktop.login1.OperationInProgress"),
              std::string::npos);
}

TEST_F(HelperEndToEnd, VersionIsAnsweredWhileAnotherRequestWaitsOnTheBus) {
    startActivator();
    auto busy = connectClient();
    // An enable that waits for a slow logind keeps the main queue busy.
    ASSERT_TRUE(caller.addMockMethod(test::kLogindService, test::kLogindPath, test::kLogindManager,
                                     "Inhibit", "ssss",
                                     "import time; time.sleep(2); raise "
                                     "dbus.exceptions.DBusException('slow', name='org.x.Slow')"));
    auto other = connectClient();
    ASSERT_EQ(ask(*other, 1, "protocolVersionWithReply:"), reply(1, "2"));
    busy->writeLine(request(2, "enableClosedLidWithReply:"));
    std::this_thread::sleep_for(200ms);
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(ask(*other, 3, "protocolVersionWithReply:"), reply(3, "2"));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 1500ms);
    EXPECT_EQ(busy->readLine(kReplyTimeout), reply(2, "\"org.x.Slow : slow\""));
}

} // namespace
} // namespace tarnel
