// The closed-lid controller on the application's Qt loop with hand-driven time and fake system
// services; the helper is whatever listens at the fixture's socket path.
#pragma once

#include "ClosedLidControllerFakes.h"
#include "ClosedLidHarness.h"
#include "HelperSocket.h"
#include "QtTestLoop.h"
#include "RecordingLogger.h"
#include "System/ClosedLid/ClosedLidController.h"
#include "System/ClosedLid/ClosedLidHelperClient.h"
#include "System/Loop/QtMainLoop.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace tarnel::closedlid_test {

inline constexpr Seconds kCallTimeout{5.0};

// The controller's way to whatever helper listens at `socketPath`.
inline std::shared_ptr<ClosedLidHelperClient> helperClient(const std::string& socketPath,
                                                           Executor& executor, FdWatcher& watcher,
                                                           ContinuousTimer& timer,
                                                           uid_t helperUid = ::getuid()) {
    return std::make_shared<ClosedLidHelperClient>(
        ClosedLidHelperClient::Options{socketPath, helperUid, kCallTimeout}, executor, watcher,
        timer);
}

class ClosedLidControllerFixture : public ::testing::Test {
protected:
    // Before the loop: the notifiers of the fakes made with the fixture need its event dispatcher.
    QCoreApplication& application = test::qtApplication();
    TemporaryFolder folder;
    QtMainLoop loop;
    FakeContinuousTimer timer;
    test::RecordingLogger logger;
    std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
    std::shared_ptr<FakeRegistration> registration = std::make_shared<FakeRegistration>(loop);
    std::shared_ptr<FakeSleeper> sleeper = std::make_shared<FakeSleeper>();
    std::string socketPath = folder.file("helper.sock");
    std::shared_ptr<ClosedLidController> controller;

    void create(bool hasLid = true, bool installedBuild = true, uid_t helperUid = ::getuid()) {
        controller = ClosedLidController::create({
            .session = session,
            .registration = registration,
            .lid = std::make_shared<FakeLid>(loop, hasLid),
            .sleeper = sleeper,
            .connector = helperClient(socketPath, loop, loop, timer, helperUid),
            .executor = &loop,
            .timer = &timer,
            .logger = &logger,
            .continuousNow = [this] { return timer.now(); },
            .isInstalledBuild = installedBuild,
        });
    }

    // Runs the loop until nothing has happened for a moment: enough for a helper on this very
    // loop, whose answers are only a few turns away.
    void settle() { test::runQtLoopUntilQuiet(); }

    // Runs the loop until `condition` holds; for a helper in another process.
    bool settleUntil(const std::function<bool()>& condition) {
        return test::runQtLoopUntil(condition);
    }

    HelperStatus status() const { return controller->status(); }

    bool logged(LogLevel level, const std::string& prefix) const {
        return std::ranges::any_of(logger.lines, [&](const auto& line) {
            return line.level == level && line.category == "closed-lid" &&
                   line.message.starts_with(prefix);
        });
    }
};

} // namespace tarnel::closedlid_test
