// Agent mode from end to end, in real time: separate processes write agent events to the real
// socket, the server hands them to the tracker on the main loop, and the agent-mode session on the
// coordinator ends with the agents-finished reason once the grace delay has passed.
#include "Agents/AgentSocketServer.h"
#include "Agents/AgentTracker.h"
#include "EndConditions/AgentEndCondition.h"
#include "FakeMonitors.h"
#include "QtTestLoop.h"
#include "RecordingLogger.h"
#include "Scheduling/SystemClock.h"
#include "Session/SessionCoordinator.h"
#include "SocketTestSupport.h"
#include "System/Loop/QtMainLoop.h"
#include "Timers/TimerfdDeadlineScheduler.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace tarnel {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Seconds the coordinator waits once every tracked agent is idle; the expected finishing deadline
// below is idleSince plus this.
constexpr double kGraceDelay = 0.5;
// Upper bound for every loop spin in this real-time test, so a lost event fails instead of
// hanging.
constexpr auto kPatience = 10s;

// A child process that connects and writes `line` in one write, as the relay tool does. Only
// async-signal-safe calls run after the fork.
void writeFromChildProcess(const std::string& path, const std::string& line) {
    // Built before the fork so that the child does nothing but socket, connect, write, close and
    // _exit; the zero initialisation leaves a NUL after the copied path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const pid_t child = ::fork();
    // In a void function, ASSERT returns on failure, so a failed fork never reaches the wait.
    ASSERT_GE(child, 0);
    // The child leaves with _exit, skipping exit handlers and the test framework's teardown in the
    // copied process; any failure gives status 1.
    if (child == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 ||
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::_exit(1);
        }
        // A short write counts as failure, because the line has to reach the socket in a single
        // write.
        const bool whole =
            ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        ::close(fd);
        ::_exit(whole ? 0 : 1);
    }
    int status = 0;
    // Waiting makes sure the bytes are in the socket before the test goes on; they reach the
    // tracker later, on the Qt loop.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The relay tool beside this test in the build tree, run as a hook runs it.
fs::path relayTool() {
    // The path is resolved from the folder of the running test binary, which needs Linux's /proc.
    return fs::canonical("/proc/self/exe").parent_path() / "../../AgentCLI/tarnel-agent";
}

void runRelayTool(const fs::path& payload, const std::string& agent, const fs::path& dataHome) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The payload file becomes the tool's standard input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, payload.c_str(), O_RDONLY, 0);
    // The environment is replaced outright: XDG_DATA_HOME and HOME both point at dataHome, the
    // folder the fixture's socket sits under.
    std::vector<std::string> environment{"XDG_DATA_HOME=" + dataHome.string(),
                                         "HOME=" + dataHome.string(), "PATH=/usr/bin:/bin"};
    // envp points into the strings of environment, which must outlive the spawn, and ends with a
    // null pointer as exec expects.
    std::vector<char*> envp;
    for (auto& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    const auto tool = relayTool().string();
    std::string argument = agent;
    // argv needs mutable pointers; the argument gets its own writable copy.
    char* argv[] = {const_cast<char*>(tool.c_str()), argument.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, tool.c_str(), &actions, nullptr, argv, envp.data()), 0) << tool;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // EXPECT rather than ASSERT: a failing tool is reported, but the test still waits for the
    // session.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

std::string wireLine(AgentSignal signal, std::string sessionID) {
    // The tracker lists this event under "claude:" followed by sessionID, as the lookups in the
    // tests show. The cwd and date here are fixed.
    return AgentEvent{AgentKind::claudeCode, std::move(sessionID), "/home/u/project", signal,
                      dateFromReferenceSeconds(0)}
        .wireLine();
}

class AgentModeEndToEndTest : public ::testing::Test {
protected:
    // The grace delay is set on a copy of the defaults, and the same agent policy is kept for the
    // end condition. The coordinator runs on the real clock and the timerfd scheduler, with fake
    // power and thermal monitors.
    AgentModeEndToEndTest() {
        auto settings = SessionSettings::defaults();
        settings.agents.graceDelay = kGraceDelay;
        policy = settings.agents;
        coordinator = SessionCoordinator::create(settings, Calendar::current(),
                                                 {clock, scheduler, power, thermal},
                                                 HelperStatus::notInstalled());
        // Only the Ended event is kept; end.has_value() is how the tests see that the session
        // finished.
        coordinator->setOnEvent([this](const SessionEvent& event) {
            if (const auto* ended = event.as<SessionEvent::Ended>()) {
                end = ended->end;
            }
        });
        // Started here so the socket listens before any test connects or writes.
        server.start();
    }

    void startAgentSession() {
        // A fresh condition for each session, reading the shared tracker with the same policy and
        // clock.
        condition = std::make_shared<AgentEndCondition>(tracker, policy, *clock);
        ASSERT_TRUE(
            coordinator
                ->start(SessionPlan::agent(std::nullopt), SessionOptions{false, false}, condition)
                .has_value());
    }

    // Spins the Qt loop, where the server's deliveries run, until a session with this id has this
    // activity. Returns false once kPatience has passed.
    bool runUntilActivity(const std::string& id, AgentActivity activity) {
        return test::runQtLoopUntil(
            [&] {
                const auto& sessions = tracker->sessions();
                return std::ranges::any_of(sessions, [&](const AgentSession& session) {
                    return session.id == id && session.activity == activity;
                });
            },
            kPatience);
    }

    test::TemporaryFolder folder;
    fs::path socketPath = folder.path() / "Tarnel" / "agent.sock";
    QCoreApplication& application = test::qtApplication();
    QtMainLoop loop;
    test::RecordingLogger logger;
    std::shared_ptr<SystemClock> clock = std::make_shared<SystemClock>();
    std::shared_ptr<TimerfdDeadlineScheduler> scheduler =
        std::make_shared<TimerfdDeadlineScheduler>(loop, logger);
    std::shared_ptr<test::FakePowerSourceMonitor> power =
        std::make_shared<test::FakePowerSourceMonitor>();
    std::shared_ptr<test::FakeThermalMonitor> thermal =
        std::make_shared<test::FakeThermalMonitor>();
    std::shared_ptr<AgentTracker> tracker = std::make_shared<AgentTracker>();
    // Declared after everything it uses, so it is built after the tracker, clock, loop and logger
    // and destroyed before them.
    AgentSocketServer server{socketPath.string(), loop,
                             [this](AgentEvent event) { tracker->record(event); }, *clock, logger};
    AgentPolicy policy;
    std::shared_ptr<SessionCoordinator> coordinator;
    std::shared_ptr<AgentEndCondition> condition;
    std::optional<SessionEnd> end;
};

TEST_F(AgentModeEndToEndTest, ProcessesWritingEventsEndTheSessionAfterTheGraceDelay) {
    startAgentSession();
    // A peer that connects and never writes must not hold anything up.
    const int silent = test::connectTo(socketPath.string());
    // The silent peer stays connected for the whole test and is closed only at its end.
    ASSERT_GE(silent, 0);

    writeFromChildProcess(socketPath, wireLine(AgentSignal::working, "one"));
    // The bad line in front of the record is skipped, and the record after it in the same write
    // still arrives.
    writeFromChildProcess(socketPath, "garbage\n" + wireLine(AgentSignal::working, "two"));
    ASSERT_TRUE(runUntilActivity("claude:two", AgentActivity::working));
    EXPECT_EQ(condition->phase().kind, AgentEndCondition::Phase::Kind::working);

    writeFromChildProcess(socketPath, wireLine(AgentSignal::finished, "one"));
    ASSERT_TRUE(runUntilActivity("claude:one", AgentActivity::idle));
    // "two" is still working, so one idle agent does not start the finish.
    EXPECT_EQ(condition->phase().kind, AgentEndCondition::Phase::Kind::working);
    EXPECT_FALSE(end.has_value());

    writeFromChildProcess(socketPath, wireLine(AgentSignal::sessionEnded, "two"));
    // sessionEnded drops "two" from the tracker, leaving only the idle "one". All agents are now
    // idle, so the condition records idleSince and enters finishing with a deadline half a second
    // later.
    ASSERT_TRUE(test::runQtLoopUntil([&] { return tracker->sessions().size() == 1; }, kPatience));
    ASSERT_TRUE(condition->idleSince().has_value());
    const Date idleSince = *condition->idleSince();
    EXPECT_EQ(condition->phase(),
              AgentEndCondition::Phase::finishing(idleSince + Seconds{kGraceDelay}));
    EXPECT_FALSE(end.has_value());

    ASSERT_TRUE(test::runQtLoopUntil([&] { return end.has_value(); }, kPatience));
    EXPECT_EQ(end->reason, EndReason::agentsFinished());
    // The session ends no sooner than the deadline, carrying the agents-finished reason.
    EXPECT_GE(end->date, idleSince + Seconds{kGraceDelay});
    EXPECT_FALSE(coordinator->state().isActive());
    // The last finished session is "two", ended by sessionEnded, not "one", which went idle
    // earlier.
    EXPECT_EQ(tracker->lastFinished()->id, "claude:two");
    // Neither the garbage line nor the silent peer logs anything.
    EXPECT_TRUE(logger.lines.empty());
    ::close(silent);
}

TEST_F(AgentModeEndToEndTest, TheRelayToolRunAsAHookDrivesTheSession) {
    ASSERT_TRUE(fs::exists(relayTool())) << relayTool() << " is built with the tests";
    startAgentSession();
    // The payload folder comes from a build definition.
    const fs::path payloads = TARNEL_AGENT_PAYLOADS_DIR;
    runRelayTool(payloads / "claude-UserPromptSubmit.json", "claude", folder.path());
    // The prompt payload's session becomes "claude:abc123", working.
    ASSERT_TRUE(runUntilActivity("claude:abc123", AgentActivity::working));

    runRelayTool(payloads / "claude-Stop.json", "claude", folder.path());
    // The Stop payload leaves the only session idle, so the session ends once the grace delay runs
    // out.
    ASSERT_TRUE(test::runQtLoopUntil([&] { return end.has_value(); }, kPatience));
    EXPECT_EQ(end->reason, EndReason::agentsFinished());
    ASSERT_TRUE(tracker->lastFinished().has_value());
    EXPECT_EQ(tracker->lastFinished()->id, "claude:abc123");
    // The recorded cwd is the one in the payload file.
    EXPECT_EQ(tracker->lastFinished()->cwd, "/Users/...");
}

} // namespace
} // namespace tarnel
