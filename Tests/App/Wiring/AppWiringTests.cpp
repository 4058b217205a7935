#include "AppWiring.h"
#include "PrivateBus.h"
#include "TemporaryFolder.h"

#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarnel {
namespace {

using testing::BusKind;
using testing::MockSpec;
using testing::PrivateBus;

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
    void SetUp() override {
        // Whatever still reads the environment finds the temporary home, never the real one.
        ::setenv("HOME", home_.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home_.path() / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home_.path() / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
        // No display: the global shortcut never grabs a key on the machine's own screen.
        ::unsetenv("DISPLAY");
        ensureGuiApplication();
        auto started = PrivateBus::start();
        ASSERT_TRUE(started.has_value()) << started.error();
        bus_ = std::move(*started);
        auto logind = bus_->startMock(MockSpec::logind());
        ASSERT_TRUE(logind.has_value()) << logind.error();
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
            .logsToStandardError = true,
        };
    }

    test::TemporaryFolder home_;
    test::TemporaryFolder runtime_;
    std::unique_ptr<PrivateBus> bus_;
};

TEST_F(AppWiringTest, startsListeningAndQuitsCleanlyOnSigterm) {
    const auto config = configuration();
    const auto instanceSocket = singleInstanceSocketPath(config.runtimeDirectory);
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
    ASSERT_TRUE(running.listen(
        QString::fromStdString(singleInstanceSocketPath(config.runtimeDirectory).string())));
    QByteArray received;
    QObject::connect(&running, &QLocalServer::newConnection, [&] {
        QLocalSocket* socket = running.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead,
                         [&received, socket] { received += socket->readAll(); });
    });

    EXPECT_EQ(runApplication(config), EXIT_SUCCESS);

    EXPECT_TRUE(testing::processEventsUntil([&] { return received.endsWith('\n'); }));
    EXPECT_FALSE(std::filesystem::exists(config.agentSocketPath));
}

TEST_F(AppWiringTest, aSocketLeftByACrashedInstanceDoesNotStopTheStart) {
    const auto config = configuration();
    const auto instanceSocket = singleInstanceSocketPath(config.runtimeDirectory);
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

} // namespace
} // namespace tarnel
