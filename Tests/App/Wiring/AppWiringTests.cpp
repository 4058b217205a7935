#include "ChildProcess.h"
#include "HelperUnderTest.h"
#include "MockedServices.h"
#include "Model/AppModel.h"
#include "PrivateBus.h"
#include "QtTestLoop.h"
#include "ScopedEnv.h"
#include "TemporaryFolder.h"
#include "Wiring/AppWiring.h"
#include "Wiring/SingleInstance.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarnel {
namespace {

using namespace std::chrono_literals;
using test::BusKind;
using test::MockSpec;
using test::PrivateBus;

// The whole application in this process: a GUI application object on the offscreen platform, so
// no display is needed, made before anything asks for a plain core application.
void ensureGuiApplication() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "wiring-tests";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

bool leaveStaleSocket(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof(address.sun_path) - 1);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return bound && std::filesystem::exists(path);
}

class AppWiringTest : public ::testing::Test {
protected:
    // How often a test looks at the running application, and how long it waits at most for what
    // it looks for before it quits the application.
    static constexpr int kWatchMilliseconds = 20;
    static constexpr int kGiveUpMilliseconds = 20000;

    void SetUp() override {
        // Whatever still reads the environment finds the temporary home, never the real one.
        ::setenv("HOME", home_.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home_.path() / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home_.path() / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
        // A user past the first run: these tests are about start-up and quit, and the first-run
        // window has tests of its own.
        std::filesystem::create_directories(home_.path() / "config" / "Tarnel");
        std::ofstream(home_.path() / "config" / "Tarnel" / "defaults.json")
            << "{\"didFinishOnboarding\": true}\n";
        // No display: the global shortcut never grabs a key on the machine's own screen.
        ::unsetenv("DISPLAY");
        ensureGuiApplication();
        auto started = PrivateBus::start();
        ASSERT_TRUE(started.has_value()) << started.error();
        bus_ = std::move(*started);
        auto logind = bus_->startMock(MockSpec::logind());
        ASSERT_TRUE(logind.has_value()) << logind.error();
        logind_ = *logind;
    }

    // No helper listens there unless a test starts one: never the machine's own.
    ClosedLidConfiguration privateHelper() const {
        ClosedLidConfiguration helper;
        helper.socketPath = (runtime_.path() / "helper.sock").string();
        helper.helperUid = ::getuid();
        return helper;
    }

    AppConfiguration configuration() const {
        return AppConfiguration{
            .home = home_.path(),
            .configHome = home_.path() / "config",
            .supportDirectory = home_.path() / "data" / "Tarnel",
            .agentSocketPath = runtime_.path() / "agent.sock",
            .runtimeDirectory = runtime_.path(),
            .executable = home_.path() / "bin" / "tarnel",
            // Empty: no thermal zones, no displays.
            .sysfsRoot = home_.path() / "sys",
            .sessionBusAddress = bus_->address(BusKind::session),
            .systemBusAddress = bus_->address(BusKind::system),
            .closedLid = privateHelper(),
            .logsToStandardError = true,
            .updateFeed = "",
            .appVersion = "1.0.0",
            .appName = "Tarnel",
            .appBundleID = "com.vornstead.app",
            .relayToolName = "tarnel-agent",
        };
    }

    test::TemporaryFolder home_;
    test::TemporaryFolder runtime_;
    std::unique_ptr<PrivateBus> bus_;
    test::DBusMock* logind_ = nullptr;
};

// Qt's offscreen platform answers as X11 but has no connection to an X server: the held-key
// filter, which asks the server whether a released Space is still down, must let the key through
// rather than ask nobody.
TEST_F(AppWiringTest, letsAKeyReleaseThroughWithoutAnXServer) {
    class CountingWindow : public QWindow {
    public:
        int releases = 0;

    protected:
        void keyReleaseEvent(QKeyEvent*) override { ++releases; }
    };
    CountingWindow window;
    QTimer::singleShot(0, [&] {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, 65, Qt::Key_Space, 0,
                          QStringLiteral(" "));
        QCoreApplication::sendEvent(&window, &release);
        std::raise(SIGTERM);
    });

    EXPECT_EQ(runApplication(configuration()), EXIT_SUCCESS);
    EXPECT_EQ(window.releases, 1);
}

TEST_F(AppWiringTest, startsListeningAndQuitsCleanlyOnSigterm) {
    const auto config = configuration();
    const auto instanceSocket =
        singleInstanceSocketPath(config.runtimeDirectory, config.appBundleID);
    bool listenedWhileRunning = false;
    // Runs once the loop turns, that is once start-up finished.
    QTimer::singleShot(0, [&] {
        listenedWhileRunning = std::filesystem::exists(instanceSocket) &&
                               std::filesystem::exists(config.agentSocketPath);
        std::raise(SIGTERM);
    });

    EXPECT_EQ(runApplication(config), EXIT_SUCCESS);

    EXPECT_TRUE(listenedWhileRunning);
    EXPECT_FALSE(std::filesystem::exists(instanceSocket));
    EXPECT_FALSE(std::filesystem::exists(config.agentSocketPath));
    // The terminal signal is ours again only while the application runs.
    struct sigaction current {};
    ::sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

TEST_F(AppWiringTest, aSecondStartAsksTheRunningInstanceAndExits) {
    const auto config = configuration();
    QLocalServer running;
    ASSERT_TRUE(running.listen(QString::fromStdString(
        singleInstanceSocketPath(config.runtimeDirectory, config.appBundleID).string())));
    QByteArray received;
    QObject::connect(&running, &QLocalServer::newConnection, [&] {
        QLocalSocket* socket = running.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead,
                         [&received, socket] { received += socket->readAll(); });
    });

    EXPECT_EQ(runApplication(config), EXIT_SUCCESS);

    EXPECT_TRUE(test::runQtLoopUntil([&] { return received.endsWith('\n'); }));
    EXPECT_FALSE(std::filesystem::exists(config.agentSocketPath));
}

TEST_F(AppWiringTest, aSocketLeftByACrashedInstanceDoesNotStopTheStart) {
    const auto config = configuration();
    const auto instanceSocket =
        singleInstanceSocketPath(config.runtimeDirectory, config.appBundleID);
    // Bound and closed without removing the file, as a killed process leaves it.
    ASSERT_TRUE(leaveStaleSocket(instanceSocket));
    bool running = false;
    QTimer::singleShot(0, [&] {
        running = std::filesystem::exists(config.agentSocketPath);
        std::raise(SIGINT);
    });

    EXPECT_EQ(runApplication(config), EXIT_SUCCESS);
    EXPECT_TRUE(running);
}

// The tray's watcher on the configured session bus, never on the bus the environment names: the
// item of a run on private buses must not land in the desktop's own tray.
TEST_F(AppWiringTest, theStatusItemRegistersWithTheTrayOnTheConfiguredSessionBus) {
    const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
    auto watcher = bus_->startMock(MockSpec::adHoc(BusKind::session, watcherService,
                                                   "/StatusNotifierWatcher", watcherService));
    ASSERT_TRUE(watcher.has_value()) << watcher.error();
    ASSERT_TRUE((*watcher)->addMethod(watcherService, "RegisterStatusNotifierItem", "s", "", ""));
    // The environment names a bus where nothing listens.
    const test::ScopedEnv elsewhere("DBUS_SESSION_BUS_ADDRESS",
                                    "unix:path=" + (runtime_.path() / "no-bus").string());
    bool registered = false;
    const auto onStarted = [&](AppModel&) {
        auto* poll = new QTimer(qApp);
        poll->setInterval(kWatchMilliseconds);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            const auto calls = (*watcher)->methodCalls("RegisterStatusNotifierItem");
            if (calls && !calls->empty()) {
                registered = true;
                poll->deleteLater();
                std::raise(SIGTERM);
            }
        });
        poll->start();
        // An item that never comes ends the run all the same, and the test fails.
        QTimer::singleShot(kGiveUpMilliseconds, qApp, [] { std::raise(SIGTERM); });
    };

    EXPECT_EQ(runApplication(configuration(), onStarted), EXIT_SUCCESS);
    EXPECT_TRUE(registered);
}

// The whole application with the helper's test build behind socket activation: systemd says the
// helper is enabled, UPower that there is a lid, polkit allows the helper's action, and the helper
// accepts this test program as the installed application.
class AppWiringClosedLidTest : public AppWiringTest {
protected:
    static constexpr const char* kPolkitAction = "com.vornstead.helper.control";
    static constexpr const char* kManager = "org.freedesktop.systemd1.Manager";
    // Far longer than the test: the helper never restores on its own, only when asked.
    static constexpr std::chrono::milliseconds kLongLease{120000};
    // How often the test looks at the model while the application runs.
    static constexpr int kPollMilliseconds = 20;

    void SetUp() override {
        AppWiringTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        auto polkit = bus_->startMock(MockSpec::polkitd());
        ASSERT_TRUE(polkit.has_value()) << polkit.error();
        ASSERT_TRUE((*polkit)->call("org.freedesktop.DBus.Mock", "SetAllowed",
                                    {QStringList{kPolkitAction}}));
        auto upower = bus_->startMock(MockSpec::upower(QStringLiteral("{\"LidIsPresent\": true}")));
        ASSERT_TRUE(upower.has_value()) << upower.error();
        auto systemd = bus_->startMock(MockSpec::adHoc(BusKind::system, "org.freedesktop.systemd1",
                                                       "/org/freedesktop/systemd1", kManager));
        ASSERT_TRUE(systemd.has_value()) << systemd.error();
        ASSERT_TRUE(
            (*systemd)->addMethod(kManager, "GetUnitFileState", "s", "s", "ret = 'enabled'"));

        activator_.emplace(test::HelperUnderTestSettings{
            .socketPath = helperSocket(),
            .statePath = (home_.path() / "helper-state.json").string(),
            .busAddress = bus_->address(BusKind::system).toStdString(),
            .shutdownTool = (home_.path() / "no-shutdown").string(),
            .expectedClient = currentExecutablePath(),
            .logFile = helperLog().string(),
            .lease = kLongLease,
        });
    }

    void TearDown() override { activator_.reset(); }

    std::string helperSocket() const { return privateHelper().socketPath; }
    std::filesystem::path helperLog() const { return home_.path() / "helper.log"; }

    AppConfiguration closedLidConfiguration() const {
        auto config = configuration();
        config.closedLid.installedExecutable = currentExecutablePath();
        config.closedLid.runningExecutable = currentExecutablePath();
        return config;
    }

    bool lidInhibitorHeld() const {
        return std::ranges::any_of(test::logindInhibitors(*logind_), [](const auto& inhibitor) {
            return inhibitor.what == QStringLiteral("sleep:handle-lid-switch");
        });
    }

    std::string helperLogText() const {
        std::ifstream file(helperLog());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::optional<test::HelperUnderTest> activator_;
};

TEST_F(AppWiringClosedLidTest, quittingDuringAClosedLidSessionHasTheHelperRestoreFirst) {
    bool engaged = false;
    const auto onStarted = [&](AppModel& model) {
        auto* poll = new QTimer(qApp);
        poll->setInterval(kPollMilliseconds);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            if (!model.closedLidController()->isHelperReady()) {
                return;
            }
            if (!model.isActive()) {
                model.setClosedLid(true);
                model.start();
                return;
            }
            // Applied as the application knows it: the helper has answered the enable call.
            if (!engaged && model.coordinator().conditions().lidSleepDisabled &&
                lidInhibitorHeld()) {
                engaged = true;
                poll->deleteLater();
                std::raise(SIGTERM);
            }
        });
        poll->start();
    };

    EXPECT_EQ(runApplication(closedLidConfiguration(), onStarted), EXIT_SUCCESS);

    ASSERT_TRUE(engaged) << helperLogText();
    // Restored before the process let go of the helper: the lease alone would take minutes.
    EXPECT_TRUE(test::eventually([&] { return !lidInhibitorHeld(); }, 20s)) << helperLogText();
    EXPECT_NE(helperLogText().find("Veille système restaurée"), std::string::npos);
}

} // namespace
} // namespace tarnel
