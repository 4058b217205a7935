// The closed-lid controller against the helper's test build, started by socket activation on a
// private bus with dbusmock's logind and polkitd: the lid inhibitor in logind's mock follows the
// session, and outlives neither the session nor a killed application.
#include "ClosedLidTestFixture.h"
#include "FakeMonitors.h"
#include "HelperUnderTest.h"
#include "MockedServices.h"
#include "PollLoop.h"
#include "PrivateBus.h"
#include "Scheduling/SystemClock.h"
#include "Session/SessionCoordinator.h"
#include "System/ClosedLid/ClosedLidConfiguration.h"
#include "System/ClosedLid/ClosedLidSessionLink.h"
#include "Timers/TimerfdDeadlineScheduler.h"

#include <csignal>
#include <sys/wait.h>

namespace tarnel::closedlid_test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kPolkitAction = "com.vornstead.helper.control";
constexpr const char* kLidInhibitor = "sleep:handle-lid-switch/block";
// Far longer than any step of a test on a loaded machine, unless a test kills the application.
constexpr int kLongLeaseMs = 60000;
constexpr int kShortLeaseMs = 3000;
constexpr int kIdleMs = 2000;
constexpr auto kTick = 100ms;
// A child that outlives its test by far is stopped anyway.
constexpr std::chrono::seconds kChildLifetime{60};

class ClosedLidRealHelper : public ClosedLidControllerFixture {
protected:
    std::unique_ptr<test::PrivateBus> bus;
    test::DBusMock* logind = nullptr;
    std::optional<test::HelperUnderTest> activator;

    void SetUp() override {
        auto started = test::PrivateBus::start();
        ASSERT_TRUE(started) << started.error();
        bus = std::move(*started);
        auto logindMock = bus->startMock(test::MockSpec::logind());
        ASSERT_TRUE(logindMock) << logindMock.error();
        logind = *logindMock;
        auto polkit = bus->startMock(test::MockSpec::polkitd());
        ASSERT_TRUE(polkit) << polkit.error();
        ASSERT_TRUE((*polkit)->call("org.freedesktop.DBus.Mock", "SetAllowed",
                                    {QStringList{kPolkitAction}}));
    }

    void TearDown() override { activator.reset(); }

    // The helper accepts only this test program as its application.
    void startHelper(int leaseMs = kLongLeaseMs) {
        activator.emplace(test::HelperUnderTestSettings{
            .socketPath = socketPath,
            .statePath = folder.file("state/record.json"),
            .busAddress = bus->address(test::BusKind::system).toStdString(),
            .shutdownTool = folder.file("no-shutdown"),
            .expectedClient = currentExecutablePath(),
            .logFile = folder.file("helper.log"),
            .lease = std::chrono::milliseconds{leaseMs},
            .idleLimit = std::chrono::milliseconds{kIdleMs},
            .tick = kTick,
        });
    }

    // The "what/mode" of each inhibitor logind's mock holds.
    std::vector<std::string> inhibitors() {
        const auto listed = test::listLogindInhibitors(*logind);
        if (!listed) {
            return {"<no answer>"};
        }
        std::vector<std::string> result;
        for (const auto& inhibitor : *listed) {
            result.push_back((inhibitor.what + "/" + inhibitor.mode).toStdString());
        }
        return result;
    }
    bool inhibitorHeld() { return inhibitors() == std::vector<std::string>{kLidInhibitor}; }

    // The helper started and the controller made; true once the controller finds it ready.
    bool startedReady() {
        startHelper();
        create();
        return settleUntil([&] { return status() == HelperStatus::ready(); });
    }
    // The session wants the override; true once the controller has published it.
    bool overrideApplied() {
        session->want(true);
        return settleUntil([&] { return session->everPublished(true); });
    }
    bool noInhibitor() { return inhibitors().empty(); }
};

TEST_F(ClosedLidRealHelper, anEnabledHelperAnsweringItsVersionIsReady) {
    ASSERT_TRUE(startedReady()) << readFile(folder.file("helper.log"));
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(ClosedLidRealHelper, theOverrideFollowsTheRequirementAndItsHeartbeats) {
    ASSERT_TRUE(startedReady());

    ASSERT_TRUE(overrideApplied());
    EXPECT_TRUE(inhibitorHeld());
    timer.advance(HelperSocket::heartbeatInterval);
    settle();
    EXPECT_TRUE(inhibitorHeld());

    session->want(false);
    ASSERT_TRUE(settleUntil([&] { return session->last()->lidSleepDisabled == false; }));
    EXPECT_TRUE(noInhibitor());
    EXPECT_EQ(session->last(), (FakeSession::Update{HelperStatus::ready(), false}));
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(ClosedLidRealHelper, quittingPutsTheSleepSettingBackBeforeReturning) {
    ASSERT_TRUE(startedReady());
    ASSERT_TRUE(overrideApplied());

    controller->restoreBeforeQuit(Seconds{2.0});
    // A loaded machine may need longer than the wait allows; the helper finishes it anyway.
    EXPECT_TRUE(eventually([&] { return noInhibitor(); }, 20s));
    EXPECT_TRUE(eventually(
        [&] {
            return readFile(folder.file("helper.log")).find("Veille système restaurée") !=
                   std::string::npos;
        },
        20s));
}

// A closed-lid session of the real session coordinator engages the helper, and its end lets the
// machine sleep again.
TEST_F(ClosedLidRealHelper, aClosedLidSessionHoldsTheLidInhibitorUntilItEnds) {
    startHelper();
    auto scheduler = std::make_shared<TimerfdDeadlineScheduler>(loop, logger);
    auto settings = SessionSettings::defaults();
    auto coordinator = SessionCoordinator::create(settings, Calendar::current(),
                                                  {std::make_shared<SystemClock>(), scheduler,
                                                   std::make_shared<test::FakePowerSourceMonitor>(),
                                                   std::make_shared<test::FakeThermalMonitor>()},
                                                  HelperStatus::notInstalled());
    session.reset();
    controller = ClosedLidController::create({
        .session = std::make_shared<ClosedLidSessionLink>(coordinator),
        .registration = registration,
        .lid = std::make_shared<FakeLid>(loop, true),
        .sleeper = sleeper,
        .connector = helperClient(socketPath, loop, loop, timer),
        .executor = &loop,
        .timer = &timer,
        .logger = &logger,
        .continuousNow = [this] { return timer.now(); },
        .isInstalledBuild = true,
    });
    ASSERT_TRUE(settleUntil([&] { return coordinator->conditions().helper.isReady(); }));

    ASSERT_TRUE(coordinator->start(SessionPlan::timer(Seconds{3600}), SessionOptions{false, true})
                    .has_value());
    ASSERT_TRUE(settleUntil([&] { return coordinator->conditions().lidSleepDisabled; }));
    EXPECT_TRUE(inhibitorHeld());
    EXPECT_EQ(coordinator->closedLidStatus(true), ClosedLidStatus::canCloseLid());

    coordinator->stop(EndReason::stoppedByUser());
    ASSERT_TRUE(settleUntil([&] { return !coordinator->conditions().lidSleepDisabled; }));
    EXPECT_TRUE(noInhibitor());
}

// The application side in a child process of its own, so that it can be killed outright. It is
// forked when the test is made, before the private bus starts any thread, and waits for the
// helper's socket path before it builds anything. A forked copy cannot run Qt's loop beside the
// parent's application (they would share its wake-up descriptor), and the controller is plain
// C++: the child runs it on the test support's poll loop.
class ForkedApplication {
public:
    ForkedApplication() {
        if (::pipe(gate_) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(gate_[1]);
            run(gate_[0]);
        }
        ::close(gate_[0]);
    }
    ~ForkedApplication() {
        kill();
        if (gate_[1] >= 0) {
            ::close(gate_[1]);
        }
    }
    ForkedApplication(const ForkedApplication&) = delete;
    ForkedApplication& operator=(const ForkedApplication&) = delete;

    bool start(const std::string& socketPath) {
        const std::string line = socketPath + "\n";
        const bool written =
            ::write(gate_[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
        ::close(std::exchange(gate_[1], -1));
        return pid_ > 0 && written;
    }
    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

private:
    [[noreturn]] static void run(int gate) {
        std::string socketPath;
        char next = 0;
        while (::read(gate, &next, 1) == 1 && next != '\n') {
            socketPath += next;
        }
        if (next != '\n') {
            ::_exit(2);
        }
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
            .connector = helperClient(socketPath, loop, loop, timer),
            .executor = &loop,
            .timer = &timer,
            .logger = &logger,
            .continuousNow = [&timer] { return timer.now(); },
            .isInstalledBuild = true,
        });
        loop.runUntil([] { return false; }, kChildLifetime);
        ::_exit(3);
    }

    int gate_[2] = {-1, -1};
    pid_t pid_ = -1;
};

class ClosedLidKilledApplication : public ClosedLidRealHelper {
protected:
    ForkedApplication application;
};

TEST_F(ClosedLidKilledApplication, losesTheOverrideWithinTheLease) {
    startHelper(kShortLeaseMs);
    ASSERT_TRUE(application.start(socketPath));

    const bool held = eventually([&] { return inhibitorHeld(); }, 20s);
    application.kill();
    ASSERT_TRUE(held) << readFile(folder.file("helper.log"));

    // Nothing restores it but the helper's lease: the connection's end does not.
    EXPECT_TRUE(eventually([&] { return noInhibitor(); }, 20s));
}

} // namespace
} // namespace tarnel::closedlid_test
