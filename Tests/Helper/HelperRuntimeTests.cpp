/*
 * Drives HelperRuntime over fakes: a recording logger, fake power actions, and the engine fakes
 * (sleep setting, record store, manual clock) that one ClosedLidHelperEngine is built on. Each
 * test starts from a fresh engine and runtime. Reply-taking methods go through `call`, and the
 * tests then check the setting writes, the power actions attempted and the exact log lines. A test
 * that changes a fake before construction matters must call build() again.
 */
#include "ClosedLidEngineFakes.h"
#include "HelperRuntime.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

using namespace std::chrono_literals;

// Fails the test if the category is not "helper", and stores each line as "E " for error level or
// "N " for any other level, followed by the message.
class RecordingLogger final : public Logger {
public:
    std::vector<std::string> lines;
    void log(LogLevel level, std::string_view category, std::string_view message) override {
        EXPECT_EQ(category, "helper");
        lines.push_back((level == LogLevel::error ? "E " : "N ") + std::string{message});
    }
};

class FakePower final : public PowerActions {
public:
    std::vector<std::string> actions;
    // When set, every action is still recorded before this error is returned, so tests can see
    // attempts that failed.
    std::optional<HelperError> failure;
    HelperResult<void> sleepNow() override { return act("sleep"); }
    HelperResult<void> shutDown() override { return act("shutdown"); }

private:
    HelperResult<void> act(const char* name) {
        actions.emplace_back(name);
        if (failure) {
            return std::unexpected(*failure);
        }
        return {};
    }
};

class HelperRuntimeTest : public testing::Test {
protected:
    test::FakeSleepSetting setting;
    test::FakeRecordStore store;
    test::ManualLeaseClock clock;
    FakePower power;
    RecordingLogger logger;
    // Optional so that build() can construct both again in place after a test has prepared the
    // fakes.
    std::optional<ClosedLidHelperEngine> engine;
    std::optional<HelperRuntime> runtime;

    void SetUp() override { build(); }
    void build() {
        // The runtime goes first so that no runtime is left over the engine that is about to be
        // replaced.
        runtime.reset();
        engine.emplace(setting, store, clock);
        runtime.emplace(*engine, power, logger, clock);
    }
    // Runs one TextReply method and expects exactly one reply. std::nullopt means success; any
    // text is the error that was answered.
    std::optional<std::string> call(void (HelperRuntime::*method)(HelperRuntime::TextReply)) {
        int replies = 0;
        std::optional<std::string> answer;
        ((*runtime).*method)([&](std::optional<std::string> text) {
            ++replies;
            answer = std::move(text);
        });
        EXPECT_EQ(replies, 1);
        return answer;
    }
};

TEST_F(HelperRuntimeTest, RestoresALeftOverrideAtStart) {
    // A record left by an earlier run. build() is called again so the engine and runtime are
    // created after the record exists.
    store.saved = SleepOverrideRecord{false, dateFromReferenceSeconds(1)};
    build();
    runtime->start();
    EXPECT_EQ(setting.writes, std::vector<bool>{false});
    EXPECT_EQ(logger.lines,
              std::vector<std::string>{"N État capot fermé orphelin restauré au lancement"});
}

TEST_F(HelperRuntimeTest, FailedRecoveryIsLoggedAndServingGoesOn) {
    store.saved = SleepOverrideRecord{false, dateFromReferenceSeconds(1)};
    build();
    // Set after build(), so only the restore during start() fails to write.
    setting.writeFailure = ClosedLidError{"no bus"};
    runtime->start();
    EXPECT_EQ(logger.lines, std::vector<std::string>{"E Récupération impossible : no bus"});
    // A failed recovery is logged but does not make the runtime idle, so the helper keeps serving.
    EXPECT_FALSE(runtime->isIdle());
}

TEST_F(HelperRuntimeTest, EnableAndRestoreAnswerAndLog) {
    EXPECT_EQ(call(&HelperRuntime::enableClosedLid), std::nullopt);
    EXPECT_EQ(call(&HelperRuntime::restoreSleep), std::nullopt);
    // From here on, reading the setting fails, so enabling answers the error text and logs it at
    // error level.
    setting.readFailure = ClosedLidError{"broken"};
    EXPECT_EQ(call(&HelperRuntime::enableClosedLid), "broken");
    EXPECT_EQ(logger.lines, (std::vector<std::string>{
                                "N Capot fermé activé (veille système désactivée)",
                                "N Veille système restaurée", "E Activation impossible : broken"}));
}

TEST_F(HelperRuntimeTest, PowerActionRunsOnlyAfterTheRestoreAndAnswersItsOutcome) {
    ASSERT_EQ(call(&HelperRuntime::enableClosedLid), std::nullopt);
    // The restore that must come before a power action cannot be written. sleepNow therefore
    // answers "stuck", and no power action is attempted.
    setting.writeFailure = ClosedLidError{"stuck"};
    EXPECT_EQ(call(&HelperRuntime::sleepNow), "stuck");
    EXPECT_TRUE(power.actions.empty());
    setting.writeFailure.reset();
    EXPECT_EQ(call(&HelperRuntime::sleepNow), std::nullopt);
    // The restore wrote false, the same value that the start-time restore writes.
    EXPECT_EQ(setting.writes.back(), false);
    // A power failure is answered as "name : message", here "org.x.Refused : no", and is logged
    // the same way.
    power.failure = HelperError{HelperErrorKind::busFailed, 0, "org.x.Refused", "no"};
    EXPECT_EQ(call(&HelperRuntime::shutDown), "org.x.Refused : no");
    EXPECT_EQ(power.actions, (std::vector<std::string>{"sleep", "shutdown"}));
    EXPECT_EQ(logger.lines,
              (std::vector<std::string>{"N Capot fermé activé (veille système désactivée)",
                                        "E Mise en veille impossible : stuck",
                                        "N Mise en veille demandée par l'app",
                                        "N Extinction demandée par l'app",
                                        "E Extinction impossible : org.x.Refused : no"}));
}

TEST_F(HelperRuntimeTest, ExpiredLeaseIsRestoredAtTheNextTick) {
    ASSERT_EQ(call(&HelperRuntime::enableClosedLid), std::nullopt);
    logger.lines.clear();
    // After 25 s the lease has lapsed, so the next tick restores sleep. tick() returning false
    // means the runtime does not stop.
    clock.advance(25s);
    EXPECT_FALSE(runtime->tick());
    EXPECT_EQ(logger.lines,
              std::vector<std::string>{"N Bail expiré (app disparue) : veille système restaurée"});
    bool answer = true;
    // With the lease already gone, a heartbeat has nothing to renew and answers false.
    runtime->heartbeat([&](bool applied) { answer = applied; });
    EXPECT_FALSE(answer);
}

// The idle limit is timed from the last tick that saw a connection, at 100 s. A tick at +59 s is
// not idle, but one at +60 s is. markBusy() restarts the count, so the next tick is not idle.
TEST_F(HelperRuntimeTest, IdleLimitCountsFromTheLastBusyTick) {
    runtime->connectionOpened();
    clock.advance(100s);
    EXPECT_FALSE(runtime->tick());
    runtime->connectionClosed();
    clock.advance(59s);
    EXPECT_FALSE(runtime->tick());
    clock.advance(1s);
    EXPECT_TRUE(runtime->tick());
    runtime->markBusy();
    EXPECT_FALSE(runtime->tick());
}

TEST_F(HelperRuntimeTest, VersionAnswersWithoutTouchingState) {
    std::int64_t version = 0;
    runtime->protocolVersion([&](std::int64_t answer) { version = answer; });
    // The version is answered without reading the setting.
    EXPECT_EQ(version, 2);
    EXPECT_EQ(setting.reads, 0);
}

} // namespace
} // namespace tarnel
