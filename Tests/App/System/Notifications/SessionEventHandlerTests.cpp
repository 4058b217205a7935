// The session event handler between a real coordinator and forced end action on hand-driven
// clocks, a recording notifier, a real heat alarm with a recording player and a recording
// closed-lid hold.
#include "FakeContinuousTimer.h"
#include "FakeDeadlineScheduler.h"
#include "ManualClock.h"
#include "ManualExecutor.h"
#include "SessionEventHandlerFakes.h"
#include "SessionTestSupport.h"
#include "System/Notifications/SessionEventHandler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace tarnel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records every call as one line of text and stores the button callbacks, so tests can press
// buttons directly and compare call lists.
class RecordingNotifier final : public SessionNotifying {
public:
    void requestAuthorizationIfNeeded() override { calls.push_back("requestAuthorization"); }
    void postEndingSoon(Date endsAt) override {
        // For example, a planned end at 11:00 records "postEndingSoon 11:00".
        calls.push_back("postEndingSoon " + test::timeText(endsAt));
    }
    void postHeatWarning() override { calls.push_back("postHeatWarning"); }
    void postEnded(const SessionEnd& end) override {
        calls.push_back("postEnded " + test::endReasonText(end.reason));
    }
    // Recorded as "title | body | cancellable" or "title | body | plain", so the expected strings
    // carry all three arguments.
    void postAgentsFinished(std::string title, std::string body, bool isCancellable) override {
        calls.push_back("postAgentsFinished " + title + " | " + body +
                        (isCancellable ? " | cancellable" : " | plain"));
    }
    void postUpdateAvailable(std::string version) override {
        calls.push_back("postUpdateAvailable " + version);
    }
    void clearEndingSoon() override { calls.push_back("clearEndingSoon"); }
    void clearAgentsFinished() override { calls.push_back("clearAgentsFinished"); }
    void clearUpdateAvailable() override { calls.push_back("clearUpdateAvailable"); }
    // The handler installs its callbacks here at creation; tests assert they are set before
    // calling them.
    void setOnExtend(std::function<void()> callback) override { onExtend = std::move(callback); }
    void setOnCancelForcedAction(std::function<void()> callback) override {
        onCancelForcedAction = std::move(callback);
    }
    void setOnOpenUpdate(std::function<void()> callback) override {
        onOpenUpdate = std::move(callback);
    }

    std::vector<std::string> calls;
    std::function<void()> onExtend;
    std::function<void()> onCancelForcedAction;
    std::function<void()> onOpenUpdate;
};

// Both the clock's start and the start time of every ended event delivered below.
const Date kHandlerStart = test::at(10, 0);

class SessionEventHandlerTest : public ::testing::Test {
protected:
    // Runs after all members are initialised, so the handler receives the live notifier, model and
    // hold; the hold is the fourth argument.
    SessionEventHandlerTest() {
        handler = SessionEventHandler::create(
            notifier, std::make_unique<HeatAlarm>(mainThread, continuous, player), model, hold);
    }

    // Calls the coordinator's event callback directly, skipping its own transitions; the assert
    // checks that the handler registered one. As a fatal assert inside a void helper, it returns
    // only from this helper.
    void deliver(const SessionEvent& event) {
        ASSERT_TRUE(coordinator->onEvent());
        coordinator->onEvent()(event);
    }
    // Every ended event carries the same start time, whatever the reason.
    void end(EndReason reason) { deliver(SessionEvent::ended({reason, kHandlerStart})); }
    // Copies the coordinator's settings, changes only the agents' end action and writes them back.
    void setEndAction(AgentEndAction action) {
        auto settings = coordinator->settings();
        settings.agents.endAction = action;
        coordinator->setSettings(settings);
    }
    // Lets the alarm run to its end.
    void soundOut() {
        // Runs the work the alarm queued on the main thread, then gives it ten seconds of
        // continuous time, enough for the three sounds the tests count.
        mainThread.runAll();
        continuous.advance(Seconds{10});
    }

    test::ManualClock clock{kHandlerStart};
    test::FakeDeadlineScheduler scheduler;
    test::FakeContinuousTimer continuous;
    test::ManualExecutor mainThread;
    test::CountingPlayer player;
    std::shared_ptr<SessionCoordinator> coordinator = test::makeTestCoordinator(clock, scheduler);
    // Shared, so the handler can hold it while the test reads its calls.
    std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<test::FakeSessionEventModel> model =
        std::make_shared<test::FakeSessionEventModel>(coordinator, continuous);
    // Shared, so a test can reset it to model a closed-lid controller that is gone.
    std::shared_ptr<test::RecordingRestoreHold> hold =
        std::make_shared<test::RecordingRestoreHold>();
    std::shared_ptr<SessionEventHandler> handler;
};

// --- every end reason, with the heat alarm on and off ---

struct HandlerEndCase {
    std::string name;
    EndReason reason;
    // The exact calls expected on the notifier for this reason, in order.
    std::vector<std::string> calls;
};

void PrintTo(const HandlerEndCase& value, std::ostream* out) {
    *out << value.name;
}

// Each end reason runs with the heat alarm both on and off.
class SessionEventHandlerEndTest
    : public SessionEventHandlerTest,
      public ::testing::WithParamInterface<std::tuple<HandlerEndCase, bool>> {};

TEST_P(SessionEventHandlerEndTest, endNotifiesSoundsAndHoldsAsItsReasonAsks) {
    const auto& [endCase, alarmOn] = GetParam();
    model->alarmOn = alarmOn;
    end(endCase.reason);
    soundOut();
    EXPECT_EQ(notifier->calls, endCase.calls);
    // Only an overheating end with the alarm on sounds: three plays and one 3-second restore hold.
    // Every other combination, including overheating with the alarm off, leaves both empty.
    const bool alarmed = alarmOn && endCase.reason == EndReason::overheating();
    EXPECT_EQ(player.plays, alarmed ? 3 : 0);
    EXPECT_EQ(hold->holds, alarmed ? std::vector<double>{3.0} : std::vector<double>{});
}

const std::string kLetSleepBody = "Your computer can go to sleep again.";

// Eleven reasons times two alarm settings make 22 tests. The agents case uses the default
// let-sleep action, so its post is plain with the let-sleep body. Stop, sleep and termination only
// withdraw ending-soon.
INSTANTIATE_TEST_SUITE_P(
    EveryEndReason, SessionEventHandlerEndTest,
    ::testing::Combine(
        ::testing::Values(
            HandlerEndCase{"lowBattery", EndReason::lowBattery(7), {"postEnded lowBattery 7"}},
            HandlerEndCase{"timeElapsed", EndReason::timeElapsed(), {"postEnded timeElapsed"}},
            HandlerEndCase{"chargerDisconnected",
                           EndReason::chargerDisconnected(),
                           {"postEnded chargerDisconnected"}},
            HandlerEndCase{
                "batteryTimeLimit", EndReason::batteryTimeLimit(), {"postEnded batteryTimeLimit"}},
            HandlerEndCase{"closedLidTimeLimit",
                           EndReason::closedLidTimeLimit(),
                           {"postEnded closedLidTimeLimit"}},
            HandlerEndCase{"overheating", EndReason::overheating(), {"postEnded overheating"}},
            HandlerEndCase{
                "safetyCapReached", EndReason::safetyCapReached(), {"postEnded safetyCapReached"}},
            HandlerEndCase{
                "agentsFinished",
                EndReason::agentsFinished(),
                {"postAgentsFinished Codex finished in MyProject | " + kLetSleepBody + " | plain"}},
            HandlerEndCase{"stoppedByUser", EndReason::stoppedByUser(), {"clearEndingSoon"}},
            HandlerEndCase{"systemSleep", EndReason::systemSleep(), {"clearEndingSoon"}},
            HandlerEndCase{"appTerminated", EndReason::appTerminated(), {"clearEndingSoon"}}),
        ::testing::Bool()),
    [](const auto& info) {
        // For example "overheating_alarmOn".
        return std::get<0>(info.param).name + (std::get<1>(info.param) ? "_alarmOn" : "_alarmOff");
    });

// --- the other events ---

TEST_F(SessionEventHandlerTest, startAsksPermissionAndEndsTheCountdownLeftFromBefore) {
    // A shutdown countdown is left pending from before; starting a session must cancel it.
    model->forcedEndAction().schedule(AgentEndAction::shutDown, kHandlerStart);
    ASSERT_TRUE(coordinator->start(SessionPlan::timer(Seconds{3600}), SessionOptions{false, false})
                    .has_value());
    EXPECT_FALSE(model->forcedEndAction().pending().has_value());
    // Permission is asked before the leftover agents-finished notification is withdrawn.
    EXPECT_THAT(notifier->calls, ElementsAre("requestAuthorization", "clearAgentsFinished"));
    // Two minutes is past the one-minute countdown, and still nothing becomes pending.
    continuous.advance(Seconds{120});
    EXPECT_FALSE(model->forcedEndAction().pending().has_value());
}

TEST_F(SessionEventHandlerTest, endingSoonPostsThePlannedEndAndExtendingWithdrawsIt) {
    deliver(SessionEvent::endingSoon(test::at(11, 0)));
    deliver(SessionEvent::extended(test::at(11, 15)));
    // Extending withdraws the ending-soon post instead of posting a new time.
    EXPECT_THAT(notifier->calls, ElementsAre("postEndingSoon 11:00", "clearEndingSoon"));
}

TEST_F(SessionEventHandlerTest, overheatingWarningPostsAndSoundsWhenTheAlarmIsOn) {
    deliver(SessionEvent::overheatingWarning());
    soundOut();
    EXPECT_THAT(notifier->calls, ElementsAre("postHeatWarning"));
    EXPECT_EQ(player.plays, 3);
    // A warning sounds but never asks for a restore hold; only an overheating end does.
    EXPECT_THAT(hold->holds, IsEmpty());
}

TEST_F(SessionEventHandlerTest, overheatingWarningIsSilentWhenTheAlarmIsOff) {
    model->alarmOn = false;
    deliver(SessionEvent::overheatingWarning());
    soundOut();
    EXPECT_THAT(notifier->calls, ElementsAre("postHeatWarning"));
    EXPECT_EQ(player.plays, 0);
}

// The warning's alarm starts, and half a second in, its first sound has played. The end then
// replaces that alarm, giving 1 + 3 = 4 plays, not 1 + 3 + the warning's remaining two.
TEST_F(SessionEventHandlerTest, anOverheatingEndSoonAfterTheWarningReplacesItsAlarm) {
    deliver(SessionEvent::overheatingWarning());
    mainThread.runAll();
    continuous.advance(Seconds{0.5});
    end(EndReason::overheating());
    soundOut();
    EXPECT_EQ(player.plays, 4) << "one sound of the warning's alarm, three of the end's";
}

// --- agents finished ---

struct AgentsCase {
    std::string name;
    AgentEndAction configured;
    bool skips;
    std::string body;
    bool cancellable;
    std::optional<AgentEndAction> countdown;
};

void PrintTo(const AgentsCase& value, std::ostream* out) {
    *out << value.name;
}

class SessionEventHandlerAgentsTest : public SessionEventHandlerTest,
                                      public ::testing::WithParamInterface<AgentsCase> {};

TEST_P(SessionEventHandlerAgentsTest, postsTheActionsNotificationAndStartsItsCountdown) {
    setEndAction(GetParam().configured);
    model->skips = GetParam().skips;
    // At 12:00, every pending countdown must end at 12:01, one minute later.
    clock.set(test::at(12, 0));
    end(EndReason::agentsFinished());
    EXPECT_THAT(notifier->calls,
                ElementsAre("postAgentsFinished Codex finished in MyProject | " + GetParam().body +
                            (GetParam().cancellable ? " | cancellable" : " | plain")));
    const auto& pending = model->forcedEndAction().pending();
    // A countdown exists exactly when the case expects one.
    ASSERT_EQ(pending.has_value(), GetParam().countdown.has_value());
    if (pending) {
        EXPECT_EQ(pending->action, *GetParam().countdown);
        EXPECT_EQ(test::timeText(pending->deadline), "12:01");
    }
}

// Let-sleep, and shut-down skipped for this session, post the plain let-sleep body with no
// countdown; sleep-now and shut-down post a cancellable warning and start a countdown for their
// action.
INSTANTIATE_TEST_SUITE_P(
    EveryEndAction, SessionEventHandlerAgentsTest,
    ::testing::Values(
        AgentsCase{"letSleep", AgentEndAction::letSleep, false, kLetSleepBody, false, std::nullopt},
        AgentsCase{"sleepNow", AgentEndAction::sleepNow, false,
                   "The computer will sleep in 1 minute.", true, AgentEndAction::sleepNow},
        AgentsCase{"shutDown", AgentEndAction::shutDown, false,
                   "The computer will shut down in 1 minute. Save your work.", true,
                   AgentEndAction::shutDown},
        AgentsCase{"shutDownSkippedThisSession", AgentEndAction::shutDown, true, kLetSleepBody,
                   false, std::nullopt}),
    [](const auto& info) { return info.param.name; });

TEST_F(SessionEventHandlerTest, cancelButtonEndsTheCountdownAndRemovesItsNotification) {
    std::vector<AgentEndAction> performed;
    model->forcedEndAction().setPerform(
        [&](AgentEndAction action) { performed.push_back(action); });
    setEndAction(AgentEndAction::sleepNow);
    end(EndReason::agentsFinished());
    ASSERT_TRUE(notifier->onCancelForcedAction);
    // Stands in for the Cancel button, as a notification answer would trigger it.
    notifier->onCancelForcedAction();
    EXPECT_FALSE(model->forcedEndAction().pending().has_value());
    // Only the agents-finished notification is withdrawn, last.
    EXPECT_EQ(notifier->calls.back(), "clearAgentsFinished");
    continuous.advance(Seconds{120});
    EXPECT_THAT(performed, IsEmpty());
}

TEST_F(SessionEventHandlerTest, anUncancelledCountdownCarriesTheActionOut) {
    std::vector<AgentEndAction> performed;
    model->forcedEndAction().setPerform(
        [&](AgentEndAction action) { performed.push_back(action); });
    setEndAction(AgentEndAction::shutDown);
    end(EndReason::agentsFinished());
    // Sixty seconds reaches the deadline exactly; shutdown runs once.
    continuous.advance(Seconds{60});
    EXPECT_THAT(performed, ElementsAre(AgentEndAction::shutDown));
}

// --- the buttons ---

TEST_F(SessionEventHandlerTest, extendButtonExtendsTheRunningSession) {
    ASSERT_TRUE(coordinator->start(SessionPlan::timer(Seconds{3600}), SessionOptions{false, false})
                    .has_value());
    // The timer plan always has an end time, so dereferencing it below is expected to hold.
    const auto before = coordinator->state().activeSession()->endsAt;
    ASSERT_TRUE(notifier->onExtend);
    notifier->onExtend();
    // The extend button adds 15 minutes, for example moving 11:00 to 11:15.
    EXPECT_EQ(coordinator->state().activeSession()->endsAt, *before + Seconds{15 * 60});
    EXPECT_EQ(notifier->calls.back(), "clearEndingSoon");
}

// --- neighbours gone ---

TEST_F(SessionEventHandlerTest, withoutTheModelTheAlarmCountsAsOnAndAgentsEndGenerically) {
    // The model's "alarm off" is set, then the model is released, so the alarm playing below shows
    // the handler's fallback of treating it as on.
    model->alarmOn = false;
    model.reset();
    deliver(SessionEvent::started(ActiveSession{SessionPlan::unlimited(), kHandlerStart,
                                                std::nullopt, SessionOptions{false, false},
                                                std::nullopt, std::nullopt, false}));
    // Without the model, agents finished falls back to the generic ended post.
    end(EndReason::agentsFinished());
    end(EndReason::overheating());
    soundOut();
    EXPECT_THAT(notifier->calls, ElementsAre("requestAuthorization", "postEnded agentsFinished",
                                             "postEnded overheating"));
    EXPECT_EQ(player.plays, 3);
    // Both buttons must return quietly with the model gone; the test has no further expectation.
    notifier->onExtend();
    notifier->onCancelForcedAction();
}

TEST_F(SessionEventHandlerTest, withoutTheClosedLidControllerOverheatingSoundsWithoutAHold) {
    // The hold is released before the end; the alarm still plays three times with nothing to hold.
    hold.reset();
    end(EndReason::overheating());
    soundOut();
    EXPECT_EQ(player.plays, 3);
    EXPECT_THAT(notifier->calls, ElementsAre("postEnded overheating"));
}

TEST_F(SessionEventHandlerTest, aReleasedHandlerIgnoresLaterEvents) {
    // The coordinator's callback still exists, as deliver() asserts, but a released handler
    // records nothing.
    handler.reset();
    end(EndReason::timeElapsed());
    EXPECT_THAT(notifier->calls, IsEmpty());
}

} // namespace
} // namespace tarnel
