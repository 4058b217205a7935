/*
 * Drives LogindSleepWatcher against a mock logind on a private bus and checks the sleep delay
 * inhibitor it takes and gives back. SetUp starts the bus and the mock; delayInhibitors counts
 * what the mock lists, and prepareForSleep emits PrepareForSleep with true before sleep and false
 * after waking. The watcher's requests and logind's answers travel over the bus asynchronously, so
 * each test spins the Qt loop until the expected state appears rather than checking right away.
 */
#include "MockedServices.h"
#include "QtTestLoop.h"
#include "RecordingLogger.h"
#include "System/Monitors/LogindSleepWatcher.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

using test::BusKind;
using test::MockSpec;
using test::PrivateBus;

class LogindSleepWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = PrivateBus::start();
        ASSERT_TRUE(started) << started.error();
        bus_ = std::move(*started);
        auto logind = bus_->startMock(MockSpec::logind());
        ASSERT_TRUE(logind) << logind.error();
        logind_ = *logind;
    }

    // Only inhibitors whose what is "sleep" and whose mode is "delay" are counted; any other kind
    // the mock lists is ignored.
    std::size_t delayInhibitors() {
        std::size_t count = 0;
        for (const auto& inhibitor : test::logindInhibitors(*logind_)) {
            count += inhibitor.what == "sleep" && inhibitor.mode == "delay" ? 1 : 0;
        }
        return count;
    }

    void prepareForSleep(bool sleeping) {
        ASSERT_TRUE(logind_->emitSignal("org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                                        {sleeping}));
    }

    std::unique_ptr<PrivateBus> bus_;
    test::DBusMock* logind_ = nullptr;
    test::RecordingLogger logger_;
};

// The callback reads holdsDelay through the watcher pointer, which is assigned before any signal
// is emitted. The delay must still be held while the callback runs and be gone afterwards. Waking
// takes a new delay without calling the callback again.
TEST_F(LogindSleepWatcherTest, holdsADelayWhileAwakeAndLetsGoOnlyAfterTheCallbackRan) {
    int sleeps = 0;
    bool heldDuringCallback = false;
    std::unique_ptr<LogindSleepWatcher> watcher;
    watcher =
        std::make_unique<LogindSleepWatcher>(bus_->connect(BusKind::system), "Tarnel",
                                             "Stopping the session before sleep", logger_, [&] {
                                                 ++sleeps;
                                                 heldDuringCallback = watcher->holdsDelay();
                                             });
    // Held as logind lists it and as the watcher knows it: logind's answer may still be on its way.
    ASSERT_TRUE(
        test::runQtLoopUntil([&] { return delayInhibitors() == 1 && watcher->holdsDelay(); }));
    const auto listed = test::logindInhibitors(*logind_);
    EXPECT_EQ(listed.front().who, "Tarnel");
    EXPECT_EQ(listed.front().why, "Stopping the session before sleep");

    prepareForSleep(true);
    ASSERT_TRUE(test::runQtLoopUntil([&] { return sleeps == 1; }));
    EXPECT_TRUE(heldDuringCallback);
    EXPECT_FALSE(watcher->holdsDelay());
    EXPECT_TRUE(test::runQtLoopUntil([&] { return delayInhibitors() == 0; }));

    prepareForSleep(false);
    EXPECT_TRUE(test::runQtLoopUntil([&] { return delayInhibitors() == 1; }));
    EXPECT_EQ(sleeps, 1);
    EXPECT_TRUE(logger_.lines.empty());
}

// Destroying the watcher alone must make the mock's delay inhibitor disappear.
TEST_F(LogindSleepWatcherTest, destroyingTheWatcherLetsGoOfTheDelay) {
    auto watcher = std::make_unique<LogindSleepWatcher>(bus_->connect(BusKind::system), "Tarnel",
                                                        "why", logger_, [] {});
    ASSERT_TRUE(test::runQtLoopUntil([&] { return delayInhibitors() == 1; }));
    watcher.reset();
    EXPECT_TRUE(test::runQtLoopUntil([&] { return delayInhibitors() == 0; }));
}

// With no logind on the bus, the inhibit request fails with ServiceUnknown. That error is logged
// as the message below, and holdsDelay stays false.
TEST(LogindSleepWatcherWithoutLogindTest, logsTheRefusalAndStillReportsNothingHeld) {
    auto bus = PrivateBus::start();
    ASSERT_TRUE(bus) << bus.error();
    test::RecordingLogger logger;
    LogindSleepWatcher watcher((*bus)->connect(BusKind::system), "Tarnel", "why", logger, [] {});
    ASSERT_TRUE(test::runQtLoopUntil([&] { return !logger.lines.empty(); }));
    EXPECT_EQ(logger.lines.front().message,
              "Verrou de mise en veille impossible : org.freedesktop.DBus.Error.ServiceUnknown");
    EXPECT_FALSE(watcher.holdsDelay());
}

} // namespace
} // namespace tarnel
