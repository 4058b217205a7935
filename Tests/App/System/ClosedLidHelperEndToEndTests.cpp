// The closed-lid controller against the helper's test build, started by socket activation on a
// private bus with dbusmock's logind and polkitd: the lid inhibitor in logind's mock follows the
// session, and outlives neither the session nor a killed application.
#include "ClosedLidTestFixture.h"
#include "FakeMonitors.h"
#include "Scheduling/SystemClock.h"
#include "Session/SessionCoordinator.h"
#include "System/ClosedLidConfiguration.h"
#include "System/ClosedLidSessionLink.h"
#include "System/TimerfdDeadlineScheduler.h"

#include <csignal>
#include <sys/wait.h>

namespace tarnel::closedlid_test {
namespace {

using namespace std::chrono_literals;

// The polkit action that SetUp tells the mock polkitd to allow.
constexpr const char* kPolkitAction = "com.vornstead.helper.control";
// inhibitorHeld compares the listing with exactly this one entry, so any extra inhibitor also
// makes it false.
constexpr const char* kLidInhibitor = "sleep:handle-lid-switch/block";
// Far longer than any step of a test on a loaded machine, unless a test kills the application.
constexpr int kLongLeaseMs = 60000;
// This lease is short enough for the killed-application test to see the inhibitor vanish well
// inside its 20 s wait.
constexpr int kShortLeaseMs = 3000;
constexpr int kIdleMs = 2000;

// Adds a private bus with mocked logind and polkitd, plus a socket activator for the helper's test
// build. The bus is built from `folder`, which the base class constructs first.
class ClosedLidRealHelper : public ClosedLidControllerFixture {
protected:
    PrivateSystemBus bus{folder};
    BusCaller caller = bus.caller();
    // An optional, so that each test starts the helper when it chooses and with its own lease.
    std::optional<SocketActivator> activator;

    // The mock polkitd is set to allow the action before any test starts the helper.
    void SetUp() override { caller.allowPolkitActions({kPolkitAction}); }

    // The helper accepts only this test program as its application.
    void startHelper(int leaseMs = kLongLeaseMs) {
        // Every path in the helper's environment lies in the test's temporary folder. The helper's
        // output goes to helper.log, which failing assertions print.
        activator.emplace(socketPath, std::vector<std::string>{TARNEL_HELPER_TEST_EXECUTABLE},
                          std::vector<std::string>{
                              "TARNEL_HELPER_TEST_STATE=" + folder.file("state/record.json"),
                              "TARNEL_HELPER_TEST_BUS=" + bus.address(),
                              "TARNEL_HELPER_TEST_SHUTDOWN_TOOL=" + folder.file("no-shutdown"),
                              "TARNEL_HELPER_TEST_CLIENT=" + currentExecutablePath(),
                              "TARNEL_HELPER_TEST_LEASE_MS=" + std::to_string(leaseMs),
                              "TARNEL_HELPER_TEST_IDLE_MS=" + std::to_string(kIdleMs),
                              "TARNEL_HELPER_TEST_TICK_MS=100",
                          },
                          folder.file("helper.log"));
    }

    // Queries the mock logind's current inhibitor list through the test's bus caller.
    bool inhibitorHeld() { return caller.inhibitors() == std::vector<std::string>{kLidInhibitor}; }
    bool noInhibitor() { return caller.inhibitors().empty(); }
};

// An empty logger means the controller wrote no log lines at all on the way to ready.
TEST_F(ClosedLidRealHelper, anEnabledHelperAnsweringItsVersionIsReady) {
    startHelper();
    create();
    ASSERT_TRUE(settleUntil([&] { return status() == HelperStatus::ready(); }))
        << readFile(folder.file("helper.log"));
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(ClosedLidRealHelper, theOverrideFollowsTheRequirementAndItsHeartbeats) {
    startHelper();
    create();
    ASSERT_TRUE(settleUntil([&] { return status() == HelperStatus::ready(); }));

    session->want(true);
    ASSERT_TRUE(settleUntil([&] { return session->everPublished(true); }));
    EXPECT_TRUE(inhibitorHeld());
    // Advancing the fake timer by one heartbeat interval makes the controller send a heartbeat.
    // The inhibitor must still be held afterwards.
    timer.advance(HelperXPC::heartbeatInterval);
    settle();
    EXPECT_TRUE(inhibitorHeld());

    session->want(false);
    // Waits on the latest published update rather than on any past one, because true was already
    // published earlier.
    ASSERT_TRUE(settleUntil([&] { return session->last()->lidSleepDisabled == false; }));
    EXPECT_TRUE(noInhibitor());
    EXPECT_EQ(session->last(), (FakeSession::Update{HelperStatus::ready(), false}));
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(ClosedLidRealHelper, quittingPutsTheSleepSettingBackBeforeReturning) {
    startHelper();
    create();
    ASSERT_TRUE(settleUntil([&] { return status() == HelperStatus::ready(); }));
    session->want(true);
    ASSERT_TRUE(settleUntil([&] { return session->everPublished(true); }));

    // No settling follows this call, so the check after it shows that restoreBeforeQuit returns
    // only once the helper has removed the inhibitor.
    controller->restoreBeforeQuit(std::chrono::steady_clock::now() + 2s);
    EXPECT_TRUE(noInhibitor());
}

// A closed-lid session of the real session coordinator engages the helper, and its end lets the
// machine sleep again.
TEST_F(ClosedLidRealHelper, aClosedLidSessionHoldsTheLidInhibitorUntilItEnds) {
    startHelper();
    auto scheduler = std::make_shared<TimerfdDeadlineScheduler>(loop, logger);
    auto settings = SessionSettings::defaults();
    auto coordinator =
        SessionCoordinator::create(settings, Calendar::current(),
                                   {std::make_shared<SystemClock>(), scheduler,
                                    std::make_shared<testing::FakePowerSourceMonitor>(),
                                    std::make_shared<testing::FakeThermalMonitor>()},
                                   HelperStatus::notInstalled());
    // The fixture's fake session goes unused here, and this controller reports to the coordinator
    // through ClosedLidSessionLink instead.
    session.reset();
    controller = ClosedLidController::create({
        .session = std::make_shared<ClosedLidSessionLink>(coordinator),
        .registration = registration,
        .lid = std::make_shared<FakeLid>(loop, true),
        .sleeper = sleeper,
        .connector = std::make_shared<ClosedLidHelperClient>(
            ClosedLidHelperClient::Options{socketPath, ::getuid(), kCallTimeout}, loop, loop,
            timer),
        .executor = &loop,
        .timer = &timer,
        .logger = &logger,
        .continuousNow = [this] { return timer.now(); },
        .isInstalledBuild = true,
    });
    // The coordinator was created with the helper not installed, so it must first learn through
    // the link that the helper is ready.
    ASSERT_TRUE(settleUntil([&] { return coordinator->conditions().helper.isReady(); }));

    // An hour-long timer plan, far longer than the test runs.
    ASSERT_TRUE(coordinator->start(SessionPlan::timer(Seconds{3600}), SessionOptions{false, true})
                    .has_value());
    ASSERT_TRUE(settleUntil([&] { return coordinator->conditions().lidSleepDisabled; }));
    EXPECT_TRUE(inhibitorHeld());
    EXPECT_EQ(coordinator->closedLidStatus(true), ClosedLidStatus::canCloseLid());

    coordinator->stop(EndReason::stoppedByUser());
    // Waits until stopping the session has reached the helper through the link.
    ASSERT_TRUE(settleUntil([&] { return !coordinator->conditions().lidSleepDisabled; }));
    EXPECT_TRUE(noInhibitor());
}

// The application side in a child process of its own, so that it can be killed outright.
[[noreturn]] void runApplicationUntilKilled(const std::string& socketPath, int goFd) {
    // Blocks on the pipe until the parent has started the activator. A closed pipe with no byte
    // makes the child exit with status 2.
    char go = 0;
    if (::read(goFd, &go, 1) != 1) {
        ::_exit(2);
    }
    // Every object is built here, after the fork, so the child uses none of the parent's fixture
    // objects.
    PollLoop loop;
    FakeContinuousTimer timer;
    NullLogger logger;
    auto session = std::make_shared<FakeSession>();
    session->want(true);
    auto controller = ClosedLidController::create({
        .session = session,
        .registration = std::make_shared<FakeRegistration>(loop),
        .lid = std::make_shared<FakeLid>(loop, true),
        .sleeper = std::make_shared<FakeSleeper>(),
        .connector = std::make_shared<ClosedLidHelperClient>(
            ClosedLidHelperClient::Options{socketPath, ::getuid(), kCallTimeout}, loop, loop,
            timer),
        .executor = &loop,
        .timer = &timer,
        .logger = &logger,
        .continuousNow = [&timer] { return timer.now(); },
        .isInstalledBuild = true,
    });
    // The condition never holds, so the loop runs up to 60 s; the parent kills the child long
    // before that. Exit status 3 is reached only if the child outlives that time.
    loop.runUntil([] { return false; }, std::chrono::seconds{60});
    ::_exit(3);
}

TEST_F(ClosedLidRealHelper, aKilledApplicationLosesTheOverrideWithinTheLease) {
    // A pipe serves as a gate: the child waits on its read end until the parent writes one byte.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    // Forked before the activator's thread exists, so the child starts from one thread.
    const pid_t application = ::fork();
    ASSERT_GE(application, 0);
    // The child closes the write end, so if the parent dies the child's read sees end of file
    // instead of blocking forever.
    if (application == 0) {
        ::close(gate[1]);
        runApplicationUntilKilled(socketPath, gate[0]);
    }
    ::close(gate[0]);
    // The helper is started only after the fork, and the gate is opened after that, so the child
    // connects only once the socket is listening.
    startHelper(kShortLeaseMs);
    ASSERT_EQ(::write(gate[1], "g", 1), 1);
    ::close(gate[1]);

    // The result is saved before the kill, so the child is always killed and reaped, even when the
    // assertion below fails.
    const bool held = eventually([&] { return inhibitorHeld(); }, 20s);
    ::kill(application, SIGKILL);
    int waited = 0;
    ::waitpid(application, &waited, 0);
    ASSERT_TRUE(held) << readFile(folder.file("helper.log"));

    // Nothing restores it but the helper's lease: the connection's end does not.
    EXPECT_TRUE(eventually([&] { return noInhibitor(); }, 20s));
}

} // namespace
} // namespace tarnel::closedlid_test
