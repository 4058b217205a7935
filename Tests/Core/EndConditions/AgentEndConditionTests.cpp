/*
 * Tests AgentEndCondition, which watches an AgentTracker's events to decide when agent work has
 * ended long enough to finish a session. Its phase is waitingForAgents until any work is seen,
 * then working, then finishing with a deadline of the idle moment plus the grace delay, or
 * keptAwake. evaluate returns an agentsFinished reason from that deadline on, and nextDeadline
 * reports it. The fixture's report sets a manual clock and records an event in the shared tracker,
 * which passes it to the condition; changes counts onChange calls.
 */
#include "EndConditions/AgentEndCondition.h"
#include "ManualClock.h"
#include "Observation/ObservationTracking.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tarnel {
namespace {

using namespace std::chrono_literals;
using Phase = AgentEndCondition::Phase;

const Date kStart = dateFromUnixSeconds(1'768'473'000);

// Builds a policy with the given grace delay and whether waiting for approval counts as finished.
AgentPolicy policyWith(double graceDelay, bool waitingCountsAsFinished = true) {
    AgentPolicy policy;
    policy.graceDelay = graceDelay;
    policy.waitingCountsAsFinished = waitingCountsAsFinished;
    return policy;
}

class AgentEndConditionTest : public ::testing::Test {
protected:
    void begin(AgentPolicy policy = policyWith(120)) {
        // A new condition over the current tracker, so events recorded before begin are already in
        // it when the session starts.
        condition = std::make_shared<AgentEndCondition>(tracker, policy, clock);
        condition->setOnChange([this] { ++changes; });
        condition->sessionDidBegin(clock.now());
    }

    // An event arriving at `secondsAfterStart`, as the socket server hands it over.
    void report(AgentSignal signal, double secondsAfterStart, std::string sessionID = "a") {
        // The clock is set first so clock.now() stamps the event with this time.
        clock.set(kStart + Seconds{secondsAfterStart});
        tracker->record(AgentEvent{AgentKind::claudeCode, std::move(sessionID), std::nullopt,
                                   signal, clock.now()});
    }

    std::optional<EndReason> evaluateAt(double secondsAfterStart) {
        return condition->evaluate(kStart + Seconds{secondsAfterStart});
    }

    static bool endsWithAgentsFinished(const std::optional<EndReason>& reason) {
        return reason && reason->kind() == EndReason::Kind::agentsFinished;
    }

    test::ManualClock clock{kStart};
    std::shared_ptr<AgentTracker> tracker = std::make_shared<AgentTracker>();
    std::shared_ptr<AgentEndCondition> condition;
    int changes = 0;
};

TEST_F(AgentEndConditionTest, FollowsATypicalSession) {
    begin();
    EXPECT_EQ(condition->phase(), Phase{Phase::Kind::waitingForAgents});
    EXPECT_EQ(evaluateAt(0), std::nullopt);
    EXPECT_EQ(condition->nextDeadline(kStart), std::nullopt);

    report(AgentSignal::working, 10);
    EXPECT_EQ(condition->phase(), Phase{Phase::Kind::working});
    EXPECT_EQ(changes, 1);

    report(AgentSignal::finished, 30);
    // Finished at 30 s with a 120 s grace delay gives a deadline of 30 + 120 = 150 s.
    EXPECT_EQ(condition->phase(), Phase::finishing(kStart + 150s));
    EXPECT_EQ(condition->nextDeadline(kStart), kStart + 150s);

    report(AgentSignal::working, 100); // busy again before the end: a fresh grace delay later
    EXPECT_EQ(condition->phase(), Phase{Phase::Kind::working});
    EXPECT_EQ(condition->nextDeadline(kStart), std::nullopt);
    report(AgentSignal::finished, 200);
    // Finished again at 200 s: 200 + 120 = 320 s, and evaluate ends exactly there, not 1 ms
    // before.
    EXPECT_EQ(condition->phase(), Phase::finishing(kStart + 320s));

    EXPECT_EQ(evaluateAt(319.999), std::nullopt);
    EXPECT_TRUE(endsWithAgentsFinished(evaluateAt(320)));
}

TEST_F(AgentEndConditionTest, TheGraceDelayIsClamped) {
    const struct {
        double graceDelay;
        double effective;
    } cases[] = {{0, 0}, {-5, 0}, {1'200, 900}, {900, 900}, {45.5, 45.5}, {NAN, 0}};
    for (const auto& testCase : cases) {
        // A fresh tracker for each case so sessions from earlier cases cannot change the phase.
        tracker = std::make_shared<AgentTracker>();
        clock.set(kStart);
        begin(policyWith(testCase.graceDelay));
        report(AgentSignal::working, 1);
        report(AgentSignal::finished, 2);
        const auto end = kStart + 2s + Seconds{testCase.effective};
        EXPECT_EQ(condition->nextDeadline(kStart), end) << testCase.graceDelay;
        if (testCase.effective == 0) {
            // With a zero grace delay, evaluating at the finishing moment already ends the
            // session.
            EXPECT_TRUE(endsWithAgentsFinished(evaluateAt(2))) << testCase.graceDelay;
        }
    }
}

TEST_F(AgentEndConditionTest, AgentsThatNeverWorkKeepTheSessionWaiting) {
    // Sessions that only started or finished without ever working do not count as work, even with
    // a zero grace delay.
    report(AgentSignal::sessionStarted, 0, "idle");
    report(AgentSignal::finished, 0, "done");
    begin(policyWith(0));
    report(AgentSignal::sessionStarted, 500, "other");
    EXPECT_EQ(condition->phase(), Phase{Phase::Kind::waitingForAgents});
    EXPECT_EQ(evaluateAt(10'000), std::nullopt);
    EXPECT_EQ(condition->nextDeadline(kStart), std::nullopt);
}

TEST_F(AgentEndConditionTest, AnAgentAlreadyWorkingAtTheStartCountsAsWork) {
    report(AgentSignal::working, 0);
    begin();
    EXPECT_EQ(condition->phase(), Phase{Phase::Kind::working});
    // A working agent recorded before begin puts the condition straight into working.
    EXPECT_EQ(changes, 0); // beginning does not call back
}

TEST_F(AgentEndConditionTest, TheLastAgentToFinishStartsTheGraceDelay) {
    begin();
    report(AgentSignal::working, 1, "A");
    report(AgentSignal::working, 2, "B");
    report(AgentSignal::finished, 10, "A");
    EXPECT_EQ(condition->phase(), Phase{Phase::Kind::working});
    // Only once B has ended as well is nobody working, so the idle moment is B's end at 40 s, not
    // A's finish at 10 s.
    report(AgentSignal::sessionEnded, 40, "B");
    EXPECT_EQ(condition->idleSince(), kStart + 40s);
}

TEST_F(AgentEndConditionTest, WaitingForApprovalStartsTheGraceDelayOnlyWhenItCountsAsFinished) {
    for (const bool countsAsFinished : {true, false}) {
        tracker = std::make_shared<AgentTracker>();
        begin(policyWith(120, countsAsFinished));
        report(AgentSignal::working, 1);
        report(AgentSignal::waitingForApproval, 5);
        EXPECT_EQ(condition->idleSince().has_value(), countsAsFinished);
        EXPECT_EQ(condition->phase().kind,
                  countsAsFinished ? Phase::Kind::finishing : Phase::Kind::working);
    }
}

TEST_F(AgentEndConditionTest, IdleRefreshesKeepTheFirstIdleMoment) {
    begin();
    report(AgentSignal::working, 1);
    report(AgentSignal::finished, 5);
    EXPECT_EQ(evaluateAt(50), std::nullopt);
    // Another agent's sessionStarted keeps the idle moment at 5 s; only new work clears it.
    report(AgentSignal::sessionStarted, 60, "other");
    EXPECT_EQ(condition->idleSince(), kStart + 5s);
    report(AgentSignal::working, 70);
    EXPECT_EQ(condition->idleSince(), std::nullopt);
    report(AgentSignal::finished, 80);
    EXPECT_EQ(condition->idleSince(), kStart + 80s);
}

TEST_F(AgentEndConditionTest, KeepingAwakeOutlastsTheAgents) {
    begin();
    report(AgentSignal::working, 1);
    report(AgentSignal::finished, 5);
    changes = 0;
    // keepAwake switches to keptAwake with one change and no deadline, and later work and finish
    // events do not leave it.
    condition->keepAwake();
    EXPECT_EQ(condition->phase(), Phase{Phase::Kind::keptAwake});
    EXPECT_EQ(condition->nextDeadline(kStart), std::nullopt);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(condition->hasSeenWork());

    report(AgentSignal::working, 10);
    report(AgentSignal::finished, 20);
    EXPECT_EQ(condition->phase(), Phase{Phase::Kind::keptAwake});
    EXPECT_EQ(evaluateAt(100'000), std::nullopt);
}

TEST_F(AgentEndConditionTest, NextDeadlineIgnoresItsArgument) {
    begin();
    report(AgentSignal::working, 1);
    report(AgentSignal::finished, 5);
    for (const auto after : {kStart - 86'400s, kStart + 5s, kStart + 86'400s}) {
        // The deadline is the idle moment plus the grace delay, 5 + 120 = 125 s, whatever instant
        // is passed.
        EXPECT_EQ(condition->nextDeadline(after), kStart + 125s);
    }
}

TEST_F(AgentEndConditionTest, AfterTheSessionEndedEventsNoLongerArrive) {
    begin();
    report(AgentSignal::working, 1);
    // Ending the session stops events from reaching the condition, so the finish changes neither
    // the callbacks nor the idle moment.
    condition->sessionDidEnd();
    changes = 0;
    report(AgentSignal::finished, 5);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(condition->idleSince(), std::nullopt);
}

TEST_F(AgentEndConditionTest, BeginningPrunesSessionsStaleAtTheStart) {
    // A session last heard from 43,201 s before the start is dropped from the tracker by begin.
    report(AgentSignal::working, -43'201, "stale");
    clock.set(kStart);
    begin();
    EXPECT_TRUE(tracker->sessions().empty());
    EXPECT_EQ(condition->phase(), Phase{Phase::Kind::waitingForAgents});
}

TEST_F(AgentEndConditionTest, TheTrackerListenerDoesNotKeepTheConditionAlive) {
    begin();
    // Once the test releases its pointer, the tracker's listener must not call into the released
    // condition.
    condition.reset();
    report(AgentSignal::working, 1); // must not reach the released condition
    EXPECT_EQ(changes, 0);
}

TEST_F(AgentEndConditionTest, TheCoordinatorMayReleaseTheConditionInsideItsCallback) {
    begin(policyWith(0));
    report(AgentSignal::working, 1);
    // The callback clears itself, ends the session and drops the last reference during its own
    // notification; with a zero grace delay the finish at 2 s ends at once.
    condition->setOnChange([this] {
        if (endsWithAgentsFinished(condition->evaluate(clock.now()))) {
            condition->setOnChange(nullptr);
            condition->sessionDidEnd();
            condition.reset();
        }
    });
    report(AgentSignal::finished, 2);
    EXPECT_EQ(condition, nullptr);
    // Reporting again checks that the tracker no longer calls the released condition.
    report(AgentSignal::working, 3);
}

TEST_F(AgentEndConditionTest, ObserversSeeThePhaseChange) {
    begin();
    int observed = 0;
    // Tracking reads phase(), so the phase change caused by the working event must notify once.
    withObservationTracking([&] { (void)condition->phase(); }, [&] { ++observed; });
    report(AgentSignal::working, 1);
    EXPECT_EQ(observed, 1);
}

} // namespace
} // namespace tarnel
