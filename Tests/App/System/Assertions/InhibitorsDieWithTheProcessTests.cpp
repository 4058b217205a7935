// A crashed or killed application must leave nothing held. The test binary starts itself again as
// a child that takes every inhibition through the real controller, then kills it and checks that
// logind's block and the child's bus connections (whose end the desktop services watch to drop
// their inhibitions) are gone.
#include "DesktopServiceMocks.h"
#include "FakeContinuousTimer.h"
#include "QtTestLoop.h"
#include "RecordingLogger.h"
#include "System/Assertions/DBusInhibitor.h"
#include "System/Assertions/DesktopDisplayPower.h"
#include "System/Assertions/PowerAssertionController.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// Read by the Holder constructor to copy this process's whole environment into the child's, so the
// child finds the bus addresses it connects to through getenv.
extern char** environ;

namespace tarnel {
namespace {

// Only its presence is tested, not its value; the child gets it as
// "TARNEL_TEST_INHIBITION_HOLDER=1" ahead of the copied environment.
constexpr char kHolderVariable[] = "TARNEL_TEST_INHIBITION_HOLDER";
// Written without its terminating null (sizeof - 1); the parent looks for it, newline included, in
// everything read from the pipe.
constexpr char kReadyLine[] = "holding\n";
// Bounds each poll for the ready line and each wait for logind and the bus names to drop the
// killed child, so a hung child fails the test instead of blocking it.
constexpr auto kExitPatience = std::chrono::seconds(20);

// The child's whole life: take everything, say so on standard output, wait to be killed.
[[noreturn]] void runHolder() {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    test::qtApplication();
    const InhibitorIdentity identity{"Tarnel", "com.vornstead.app",
                                     "Tarnel: keeping the computer awake"};
    auto session =
        QDBusConnection::connectToBus(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "holder-s");
    auto system = QDBusConnection::connectToBus(std::getenv("DBUS_SYSTEM_BUS_ADDRESS"), "holder-y");
    test::RecordingLogger logger;
    test::AssertionsOnBuses assertions(session, system, logger, identity);
    PowerAssertionController& controller = assertions.controller;
    controller.apply({true, true, false, false});
    // Both holds must be granted before the parent is told; only then do its checks on logind and
    // the bus names mean anything.
    const bool holding = test::runQtLoopUntil(
        [&] { return controller.holdsSystemAssertion() && controller.holdsDisplayAssertion(); });
    // On failure the child exits without writing the ready line, so the parent's read hits end of
    // file and waitUntilHolding returns false.
    if (!holding) {
        // Standard error is the test's own: the failure shows there.
        for (const auto& line : logger.lines) {
            std::fprintf(stderr, "holder: %s\n", line.message.c_str());
        }
        std::fprintf(stderr, "holder: connected %d %d\n", session.isConnected(),
                     system.isConnected());
        ::_exit(1);
    }
    (void)!::write(STDOUT_FILENO, kReadyLine, sizeof kReadyLine - 1);
    // Events keep being processed so the connections stay served and the holds stay alive until
    // SIGKILL; the earlier PR_SET_PDEATHSIG also kills the child if the test process dies first.
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        QThread::msleep(10);
    }
}

// Started as the holder, the binary becomes one before any test runs (and after every static
// object is built, which the adapters' names are).
class HolderEnvironment final : public ::testing::Environment {
public:
    // Google Test runs this before any test; in the child runHolder never returns, so the child
    // runs no test of its own.
    void SetUp() override {
        if (std::getenv(kHolderVariable) != nullptr) {
            runHolder();
        }
    }
};

// Registered during static initialisation; Google Test owns and deletes the environment object.
[[maybe_unused]] auto* const holderEnvironment =
    ::testing::AddGlobalTestEnvironment(new HolderEnvironment);

// The names that the process `pid` owns on the bus.
std::vector<QString> namesOf(const QDBusConnection& control, pid_t pid) {
    // Each registered name is looked up for its owner's pid; a name that goes away between the two
    // calls gives an invalid reply and is skipped.
    std::vector<QString> names;
    const auto all = control.interface()->registeredServiceNames();
    for (const auto& name : all.value()) {
        const auto owner = control.interface()->servicePid(name);
        if (owner.isValid() && owner.value() == static_cast<uint>(pid)) {
            names.push_back(name);
        }
    }
    return names;
}

class Holder {
public:
    // The pipe is close-on-exec, but the dup2 onto standard output gives the child a descriptor
    // without that flag, so the child keeps only its write end. If the pipe or the spawn fails,
    // pid_ stays or becomes -1 and the test stops at its pid check.
    Holder() {
        int output[2];
        if (::pipe2(output, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        // The holder variable goes first, then every entry of the current environment in order.
        std::vector<std::string> environment;
        environment.emplace_back(kHolderVariable).append("=1");
        for (char** entry = environ; *entry != nullptr; ++entry) {
            environment.emplace_back(*entry);
        }
        std::vector<char*> envp;
        for (auto& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        // Runs this same test binary again, with no arguments.
        char self[] = "/proc/self/exe";
        char* argv[] = {self, nullptr};
        // posix_spawn leaves pid_ unspecified on failure, so it is reset to -1 here.
        if (::posix_spawn(&pid_, self, &actions, nullptr, argv, envp.data()) != 0) {
            pid_ = -1;
        }
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        output_ = output[0];
    }
    ~Holder() {
        kill();
        if (output_ >= 0) {
            ::close(output_);
        }
    }
    // Copying is deleted: two copies would kill and reap the same pid and close the same
    // descriptor twice.
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    pid_t pid() const { return pid_; }

    // The ready line can come split across reads, so bytes are collected until it appears. Returns
    // false on a poll timeout or error, or on end of file or a read error.
    bool waitUntilHolding() const {
        std::string seen;
        while (seen.find(kReadyLine) == std::string::npos) {
            pollfd entry{output_, POLLIN, 0};
            // kExitPatience becomes 20000 ms here, and it applies to each poll, not to the whole
            // wait.
            if (::poll(&entry, 1, std::chrono::milliseconds(kExitPatience).count()) <= 0) {
                return false;
            }
            char buffer[64];
            const auto count = ::read(output_, buffer, sizeof buffer);
            if (count <= 0) {
                return false;
            }
            seen.append(buffer, static_cast<std::size_t>(count));
        }
        return true;
    }

    // waitpid reaps the child so its pid cannot be reused; resetting pid_ makes a second call,
    // such as the destructor's after the test's own kill, do nothing.
    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
};

TEST(InhibitorsDieWithTheProcessTest, aKilledHolderLeavesNoInhibitorAndNoConnection) {
    auto bus = test::PrivateBus::start();
    ASSERT_TRUE(bus) << bus.error();
    auto logind = (*bus)->startMock(test::MockSpec::logind());
    ASSERT_TRUE(logind) << logind.error();
    ASSERT_NE(test::startDesktopService(**bus, test::DesktopService::gnomeSession), nullptr);
    ASSERT_NE(test::startDesktopService(**bus, test::DesktopService::screenSaver), nullptr);

    Holder holder;
    ASSERT_GT(holder.pid(), 0);
    ASSERT_TRUE(holder.waitUntilHolding());
    // Exactly one logind inhibitor, the idle:sleep block, must exist while the child holds.
    const auto listed = test::logindInhibitors(**logind);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front().what, "idle:sleep");
    const auto session = (*bus)->control(test::BusKind::session);
    const auto system = (*bus)->control(test::BusKind::system);
    const auto sessionNames = namesOf(session, holder.pid());
    const auto systemNames = namesOf(system, holder.pid());
    // Non-empty lists make the later emptiness checks prove that the names went away, not that
    // they never existed.
    ASSERT_FALSE(sessionNames.empty());
    ASSERT_FALSE(systemNames.empty());

    // Kept before kill(), which resets the holder's pid to -1.
    const auto pid = holder.pid();
    holder.kill();
    EXPECT_TRUE(test::runQtLoopUntil([&] { return test::logindInhibitors(**logind).empty(); },
                                     kExitPatience));
    EXPECT_TRUE(test::runQtLoopUntil(
        [&] { return namesOf(session, pid).empty() && namesOf(system, pid).empty(); },
        kExitPatience));
    // The names recorded before the kill, well-known ones included, must now have no owner at all
    // on the session bus.
    for (const auto& name : sessionNames) {
        EXPECT_FALSE((*bus)->hasOwner(test::BusKind::session, name)) << name.toStdString();
    }
}

} // namespace
} // namespace tarnel
