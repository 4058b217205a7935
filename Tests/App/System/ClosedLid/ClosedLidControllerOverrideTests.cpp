// The closed-lid controller following the session's requirement against a scripted helper:
// applying, heartbeats, restoring, holding a restore back, the power actions and the quit restore.
#include "ClosedLidTestFixture.h"

namespace tarnel::closedlid_test {
namespace {

using Answer = ScriptedHelper::Answer;

// Replying with a JSON string instead of null is read as a refusal, and the text appears after the
// colon in the logged error.
Answer textAnswer(const HelperRequest& request, const char* text) {
    return Answer::raw(replyLine(request.id, std::string{"\""} + text + "\""));
}

class ClosedLidOverride : public ClosedLidControllerFixture {
protected:
    // Members are built before SetUp, so the socket is already listening when create connects the
    // controller.
    ScriptedHelper helper{socketPath, loop};

    void SetUp() override {
        create();
        settle();
        ASSERT_EQ(status(), HelperStatus::ready());
    }

    // One settle is enough for the enable round trip and for the session to hear that lid sleep is
    // disabled.
    void applyOverride() {
        session->want(true);
        settle();
        ASSERT_EQ(session->last(), (FakeSession::Update{HelperStatus::ready(), true}));
    }
};

// Each heartbeat interval sends exactly one heartbeat while applied. After the restore the timer
// no longer fires heartbeats, so the count stays at 3 over three more intervals.
TEST_F(ClosedLidOverride, appliesWhileWantedHeartbeatsAndRestoresOnce) {
    applyOverride();
    EXPECT_EQ(helper.count(HelperMethod::enableClosedLid), 1);

    for (int beat = 0; beat < 3; ++beat) {
        timer.advance(HelperSocket::heartbeatInterval);
        settle();
    }
    EXPECT_EQ(helper.count(HelperMethod::heartbeat), 3);

    session->want(false);
    settle();
    EXPECT_EQ(helper.count(HelperMethod::restoreSleep), 1);
    EXPECT_EQ(session->last(), (FakeSession::Update{HelperStatus::ready(), false}));

    timer.advance(HelperSocket::heartbeatInterval * 3);
    settle();
    EXPECT_EQ(helper.count(HelperMethod::heartbeat), 3);
}

// Dropping the requirement while the enable is unanswered sends no restore yet. Once the enable is
// answered, the restore follows at once. The session briefly hears true, ends on false, and no
// heartbeat starts.
TEST_F(ClosedLidOverride, anEnableAnsweredAfterTheRequirementDroppedIsRestoredAtOnce) {
    helper.override(HelperMethod::enableClosedLid,
                    [](const HelperRequest&) { return Answer::deferred(); });
    session->want(true);
    settle();
    session->want(false);
    settle();
    EXPECT_EQ(helper.count(HelperMethod::restoreSleep), 0);

    helper.releaseDeferred();
    settle();
    EXPECT_EQ(helper.count(HelperMethod::restoreSleep), 1);
    EXPECT_TRUE(session->everPublished(true));
    EXPECT_EQ(session->last(), (FakeSession::Update{HelperStatus::ready(), false}));
    timer.advance(HelperSocket::heartbeatInterval * 2);
    settle();
    EXPECT_EQ(helper.count(HelperMethod::heartbeat), 0);
}

// With a 3 s hold, 2.9 s sends nothing and the next 0.1 s sends the single restore.
TEST_F(ClosedLidOverride, aHeldRestoreWaitsForItsMoment) {
    applyOverride();
    controller->holdRestore(Seconds{3});
    session->want(false);
    settle();
    timer.advance(Seconds{2.9});
    settle();
    EXPECT_EQ(helper.count(HelperMethod::restoreSleep), 0);

    timer.advance(Seconds{0.1});
    settle();
    EXPECT_EQ(helper.count(HelperMethod::restoreSleep), 1);
    EXPECT_EQ(session->last(), (FakeSession::Update{HelperStatus::ready(), false}));
}

// The requirement returning inside the hold cancels the pending restore, so the session stays
// disabled.
TEST_F(ClosedLidOverride, aRequirementBackWithinTheHoldSendsNoRestore) {
    applyOverride();
    controller->holdRestore(Seconds{3});
    session->want(false);
    settle();
    session->want(true);
    settle();
    timer.advance(Seconds{3});
    settle();

    EXPECT_EQ(helper.count(HelperMethod::restoreSleep), 0);
    EXPECT_EQ(session->last(), (FakeSession::Update{HelperStatus::ready(), true}));
}

// A heartbeat answered false makes the controller send a second enable. Every update published
// since then still says sleep is disabled, so the session never sees the gap.
TEST_F(ClosedLidOverride, aHelperThatLostTheOverrideGetsItAgainUnnoticedByTheSession) {
    applyOverride();
    const auto publishedBefore = session->updates.size();
    helper.override(HelperMethod::heartbeat, [](const HelperRequest& request) {
        return Answer::raw(replyLine(request.id, "false"));
    });
    timer.advance(HelperSocket::heartbeatInterval);
    settle();

    EXPECT_EQ(helper.count(HelperMethod::enableClosedLid), 2);
    ASSERT_GT(session->updates.size(), publishedBefore);
    for (auto update = session->updates.begin() + static_cast<long>(publishedBefore);
         update != session->updates.end(); ++update) {
        EXPECT_TRUE(update->lidSleepDisabled);
    }
}

// A refused enable fails the status, logs the helper's text and leaves no timer armed, so no
// heartbeat follows.
TEST_F(ClosedLidOverride, aRefusedEnableFailsAndLeavesSleepEnabled) {
    helper.override(HelperMethod::enableClosedLid, [](const HelperRequest& request) {
        return textAnswer(request, "inhibit refused");
    });
    session->want(true);
    settle();

    EXPECT_EQ(session->last(), (FakeSession::Update{HelperStatus::failed(), false}));
    EXPECT_TRUE(logged(LogLevel::error, "Activation refusée par le helper : inhibit refused"));
    EXPECT_EQ(timer.armedCount(), 0u);
}

// The session is told sleep is enabled again even though the helper refused, and the status stays
// ready.
TEST_F(ClosedLidOverride, aRefusedRestoreStillTellsTheSessionSleepIsNoLongerDisabled) {
    applyOverride();
    helper.override(HelperMethod::restoreSleep, [](const HelperRequest& request) {
        return textAnswer(request, "record unreadable");
    });
    session->want(false);
    settle();

    EXPECT_EQ(session->last(), (FakeSession::Update{HelperStatus::ready(), false}));
    EXPECT_TRUE(logged(LogLevel::error, "Restauration refusée par le helper : record unreadable"));
}

// A closed connection under an applied override fails the status and reports sleep as enabled.
TEST_F(ClosedLidOverride, aHelperThatDiesUnderAnAppliedOverrideFailsTheStatus) {
    applyOverride();
    helper.override(HelperMethod::heartbeat, [](const HelperRequest&) { return Answer::close(); });
    timer.advance(HelperSocket::heartbeatInterval);
    settle();

    EXPECT_EQ(session->last(), (FakeSession::Update{HelperStatus::failed(), false}));
    EXPECT_TRUE(logged(LogLevel::error, "Helper injoignable : "));
}

// A silent heartbeat fails only after the call timeout runs out on top of the interval that sent
// it.
TEST_F(ClosedLidOverride, aHelperThatHangsOnAHeartbeatFailsTheStatus) {
    applyOverride();
    helper.override(HelperMethod::heartbeat,
                    [](const HelperRequest&) { return Answer::silence(); });
    timer.advance(HelperSocket::heartbeatInterval);
    settle();
    timer.advance(kCallTimeout);
    settle();

    EXPECT_EQ(session->last(), (FakeSession::Update{HelperStatus::failed(), false}));
}

// A malformed version reply to a status refresh counts as a failure and drops the applied
// override.
TEST_F(ClosedLidOverride, aFailedPingDropsAnAppliedOverride) {
    applyOverride();
    helper.override(HelperMethod::protocolVersion,
                    [](const HelperRequest&) { return Answer::raw("{]"); });
    controller->refreshStatus();
    settle();

    EXPECT_EQ(session->last(), (FakeSession::Update{HelperStatus::failed(), false}));
}

TEST_F(ClosedLidOverride, quittingWithNothingAppliedSendsNothing) {
    controller->restoreBeforeQuit(Seconds{2.0});
    settle();
    EXPECT_EQ(helper.count(HelperMethod::restoreSleep), 0);
}

// The helper here runs on the blocked loop, so it cannot answer: the wait ends at the deadline.
TEST_F(ClosedLidOverride, quittingWithAnUnansweredRestoreEndsAtTheDeadline) {
    // The wait blocks the loop, so the restore is recorded only when settle runs it afterwards.
    // The session gets no new update, and heartbeats have stopped.
    applyOverride();
    const auto publishedBefore = session->updates.size();
    controller->restoreBeforeQuit(Seconds{0.1});
    settle();

    EXPECT_EQ(helper.count(HelperMethod::restoreSleep), 1);
    EXPECT_EQ(session->updates.size(), publishedBefore);
    timer.advance(HelperSocket::heartbeatInterval * 2);
    settle();
    EXPECT_EQ(helper.count(HelperMethod::heartbeat), 0);
}

enum class Action { sleepNow, shutDown };

// ready selects an enabled or an unregistered helper. helperCalls and systemSleeps are the
// expected counts of helper requests and of fallback sleeps.
struct PowerCase {
    const char* name;
    friend void PrintTo(const PowerCase& value, std::ostream* out) { *out << value.name; }
    bool ready;
    Action action;
    HelperMethod helperMethod;
    ScriptedHelper::Script answer;
    int helperCalls;
    int systemSleeps;
    const char* errorLog; // a line of error level starting so, or none at all
    HelperStatus statusAfter;
};

Answer refuse(const HelperRequest& request) {
    return textAnswer(request, "restore failed");
}
Answer succeed(const HelperRequest& request) {
    return Answer::raw(replyLine(request.id, "null"));
}
Answer hangUp(const HelperRequest&) {
    return Answer::close();
}

// Whenever the helper does not succeed, the fallback sleeper is called once, for shut-down too.
// Only a shut-down logs an error, and only a dead helper on a shut-down fails the status. Without
// a ready helper nothing is sent and the status is notInstalled.
const PowerCase kPowerCases[] = {
    {"SleepThroughTheHelper", true, Action::sleepNow, HelperMethod::sleepNow, succeed, 1, 0,
     nullptr, HelperStatus::ready()},
    {"SleepRefusedByTheHelper", true, Action::sleepNow, HelperMethod::sleepNow, refuse, 1, 1,
     nullptr, HelperStatus::ready()},
    {"SleepWithADeadHelper", true, Action::sleepNow, HelperMethod::sleepNow, hangUp, 1, 1, nullptr,
     HelperStatus::ready()},
    {"SleepWithoutAReadyHelper", false, Action::sleepNow, HelperMethod::sleepNow, succeed, 0, 1,
     nullptr, HelperStatus::notInstalled()},
    {"ShutDownThroughTheHelper", true, Action::shutDown, HelperMethod::shutDown, succeed, 1, 0,
     nullptr, HelperStatus::ready()},
    {"ShutDownRefusedByTheHelper", true, Action::shutDown, HelperMethod::shutDown, refuse, 1, 1,
     "Extinction refusée par le helper : restore failed", HelperStatus::ready()},
    {"ShutDownWithADeadHelper", true, Action::shutDown, HelperMethod::shutDown, hangUp, 1, 1,
     "Helper injoignable : ", HelperStatus::failed()},
    {"ShutDownWithoutAReadyHelper", false, Action::shutDown, HelperMethod::shutDown, succeed, 0, 1,
     nullptr, HelperStatus::notInstalled()},
};

class ClosedLidPowerAction : public ClosedLidControllerFixture,
                             public ::testing::WithParamInterface<PowerCase> {};

// The helper and the registration state must be in place before create, since the controller
// checks both while starting.
TEST_P(ClosedLidPowerAction, reachesTheMachineOneWayOrTheOther) {
    const PowerCase& power = GetParam();
    ScriptedHelper helper{socketPath, loop};
    helper.override(power.helperMethod, power.answer);
    if (!power.ready) {
        registration->state = HelperRegistrationState::notRegistered;
    }
    create();
    settle();

    power.action == Action::sleepNow ? controller->sleepNow() : controller->shutDown();
    settle();

    EXPECT_EQ(helper.count(power.helperMethod), power.helperCalls);
    EXPECT_EQ(sleeper->sleeps, power.systemSleeps);
    EXPECT_EQ(status(), power.statusAfter);
    if (power.errorLog != nullptr) {
        EXPECT_TRUE(logged(LogLevel::error, power.errorLog));
    } else {
        // With no expected error, no log line of any level may appear.
        EXPECT_TRUE(logger.lines.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedLidPowerAction, ::testing::ValuesIn(kPowerCases),
                         [](const auto& info) { return std::string{info.param.name}; });

} // namespace
} // namespace tarnel::closedlid_test
