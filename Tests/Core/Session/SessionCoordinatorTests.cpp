/*
 * Drives SessionCoordinator from end to end against fakes. A ManualClock supplies the time, and a
 * FakeDeadlineScheduler holds armed timers and fires them as advanceTo moves the clock. The fake
 * power and thermal monitors push readings into the coordinator when they change, and
 * FakeEndCondition records its calls and returns a verdict the test sets. Each event reaches
 * journal as text through setOnEvent, so most tests compare journal with an expected list. The
 * cases cover refused starts that leave everything as it was, call order, timers, re-entrant stops
 * and releases from inside callbacks, and which inputs ask the end condition again.
 */
#include "FakeDeadlineScheduler.h"
#include "FakeEndCondition.h"
#include "FakeMonitors.h"
#include "ManualClock.h"
#include "Session/SessionCoordinator.h"
#include "SessionTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace tarnel {
namespace {

using test::at;
using test::eventText;
using test::FakeDeadlineScheduler;
using test::FakeEndCondition;
using test::FakePowerSourceMonitor;
using test::FakeThermalMonitor;
using test::ManualClock;
using test::onBattery;
using test::onCharger;
using test::SettingsBuilder;
using Texts = std::vector<std::string>;

// The second field is the closed-lid flag, as read back through options.closedLid.
const SessionOptions kPlain{false, false};
const SessionOptions kClosedLid{false, true};

class SessionCoordinatorTest : public ::testing::Test {
protected:
    // The clock starts at 10:00, which is why the simple tests expect events stamped 10:00.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(at(10, 0));
    std::shared_ptr<FakeDeadlineScheduler> scheduler = std::make_shared<FakeDeadlineScheduler>();
    std::shared_ptr<FakePowerSourceMonitor> power =
        std::make_shared<FakePowerSourceMonitor>(onCharger());
    std::shared_ptr<FakeThermalMonitor> thermal = std::make_shared<FakeThermalMonitor>();
    // Rebuilt by make, and released by some tests, including from inside its own event callback.
    std::shared_ptr<SessionCoordinator> coordinator;
    // Events and, where a test wants them interleaved, the end condition's calls.
    Texts journal;

    void SetUp() override { make(SettingsBuilder{}); }

    // Replaces the coordinator with one built from the given settings and helper status and
    // attaches the journaling listener. The old shared pointer is overwritten.
    void make(SessionSettings settings, HelperStatus helper = HelperStatus::notInstalled()) {
        coordinator = SessionCoordinator::create(std::move(settings), Calendar::utc(),
                                                 {clock, scheduler, power, thermal}, helper);
        coordinator->setOnEvent(
            [this](const SessionEvent& event) { journal.push_back(eventText(event)); });
    }

    // Moves the clock to date through the scheduler, firing each armed timer that falls due on the
    // way.
    void advanceTo(Date date) { scheduler->advance(*clock, date); }

    void start(const SessionPlan& plan, SessionOptions options = kPlain,
               std::shared_ptr<SessionEndCondition> condition = nullptr) {
        // An ASSERT inside a helper only returns from the helper, so a failed start is reported
        // but the calling test goes on.
        ASSERT_TRUE(coordinator->start(plan, options, std::move(condition)).has_value());
    }

    // A condition whose calls go to the journal, between the events.
    std::shared_ptr<FakeEndCondition> journaledCondition() {
        // The new listener writes each event both to journal and to the condition's own call list,
        // so the condition's calls and the events read in one order. The weak_ptr keeps the
        // listener from holding the condition alive, which the release tests rely on.
        auto condition = std::make_shared<FakeEndCondition>();
        coordinator->setOnEvent([this, weak = std::weak_ptr(condition)](const SessionEvent& event) {
            journal.push_back(eventText(event));
            if (auto held = weak.lock()) {
                held->calls.push_back("event " + eventText(event));
            }
        });
        return condition;
    }
};

TEST_F(SessionCoordinatorTest, constructionTakesTheReadingsAndNeitherEvaluatesNorArms) {
    power->change(onBattery(40)); // before: the coordinator reads the monitor's current value
    thermal->change(ThermalLevel::fair);
    // The helper status passed here must appear unchanged in conditions().
    make(SettingsBuilder{}, HelperStatus::awaitingApproval());
    EXPECT_EQ(coordinator->conditions(),
              SessionConditions(onBattery(40), ThermalLevel::fair, HelperStatus::awaitingApproval(),
                                false, false));
    EXPECT_FALSE(coordinator->state().isActive());
    // Construction neither arms a timer nor emits an event.
    EXPECT_EQ(scheduler->scheduleCount, 0);
    EXPECT_TRUE(journal.empty());
}

TEST_F(SessionCoordinatorTest, startBeginsTheConditionBeforeStartedAndEvaluatesAfter) {
    // Each clock read moves time on by a millisecond, so an evaluate time later than begunAt shows
    // that evaluate came from a later read than begin.
    clock->setTickPerRead(Seconds{0.001});
    auto condition = journaledCondition();
    start(SessionPlan::agent(std::nullopt), kPlain, condition);

    // begin comes before the started event reaches the listener, and evaluate comes after it.
    EXPECT_EQ(condition->calls, (Texts{"begin", "event started 10:00", "evaluate"}));
    // The condition's change listener is already in place when begin runs.
    EXPECT_TRUE(condition->hadListenerAtBegin);
    ASSERT_TRUE(condition->begunAt.has_value());
    EXPECT_EQ(*condition->begunAt, coordinator->state().activeSession()->startedAt);
    ASSERT_EQ(condition->evaluatedAt.size(), 1u);
    EXPECT_GT(condition->evaluatedAt[0], *condition->begunAt);
}

// One row per refusal reason. alreadyRunning first starts a timer session with its own condition,
// so the test can check that the running session is left undisturbed.
struct RefusedStartCase {
    const char* name;
    bool alreadyRunning;
    PowerSnapshot power;
    ThermalLevel thermal;
    StartRefusal expected;
};

class RefusedStartTest : public SessionCoordinatorTest,
                         public ::testing::WithParamInterface<RefusedStartCase> {};

TEST_P(RefusedStartTest, leavesStateTimerAndConditionsAsTheyWere) {
    const auto& row = GetParam();
    // A ready helper is used for every row, so each refusal comes from the row's running session,
    // power or heat.
    make(SettingsBuilder{}, HelperStatus::ready());
    auto held = std::make_shared<FakeEndCondition>();
    if (row.alreadyRunning) {
        start(SessionPlan::timer(Seconds{3600}), kPlain, held);
    }
    power->change(row.power);
    thermal->change(row.thermal);
    // Snapshots everything a refused start might touch: the state, the held condition's calls, the
    // scheduler's count and deadline, and the journal.
    const auto stateBefore = coordinator->state();
    const auto heldCalls = held->calls;
    const int schedulesBefore = scheduler->scheduleCount;
    const auto deadlineBefore = scheduler->nextDeadline();
    const auto journalBefore = journal;

    auto passed = std::make_shared<FakeEndCondition>();
    // A closed-lid unlimited start with a fresh condition, which every row must refuse.
    auto result = coordinator->start(SessionPlan::unlimited(), kClosedLid, passed);

    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), row.expected);
    EXPECT_EQ(coordinator->state(), stateBefore);
    EXPECT_EQ(scheduler->scheduleCount, schedulesBefore);
    EXPECT_EQ(scheduler->nextDeadline(), deadlineBefore);
    EXPECT_EQ(held->calls, heldCalls);
    EXPECT_TRUE(passed->calls.empty());
    // An empty onChange shows that the refused condition never got a listener.
    EXPECT_FALSE(passed->onChange());
    EXPECT_EQ(journal, journalBefore);
}

// The last lambda turns each row's name into the test's name suffix.
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedStartTest,
    ::testing::Values(RefusedStartCase{"alreadyActive", true, onCharger(), ThermalLevel::nominal,
                                       StartRefusal::alreadyActive()},
                      RefusedStartCase{"charger", false, onBattery(90), ThermalLevel::nominal,
                                       StartRefusal::chargerRequired()},
                      RefusedStartCase{"heat", false, onCharger(), ThermalLevel::serious,
                                       StartRefusal::tooHot()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionCoordinatorTest, batteryRefusalLeavesEverythingAlone) {
    // With the AC requirement off, a 15 percent battery is refused as too low, and refusal(kPlain)
    // reports the same reason without starting anything.
    make(SettingsBuilder{}.requiresACPower(false));
    power->change(onBattery(15));
    auto result = coordinator->start(SessionPlan::unlimited(), kPlain);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), StartRefusal::batteryTooLow(15));
    EXPECT_EQ(coordinator->refusal(kPlain), StartRefusal::batteryTooLow(15));
    EXPECT_EQ(scheduler->scheduleCount, 0);
}

TEST_F(SessionCoordinatorTest, conditionFinishedAtOnceEndsRightAfterStarted) {
    auto condition = journaledCondition();
    // The verdict is set before start, so the first evaluate ends the session at once.
    condition->verdict = EndReason::agentsFinished();
    start(SessionPlan::agent(Seconds{3600}), kPlain, condition);

    EXPECT_EQ(journal, (Texts{"started 10:00", "ended agentsFinished 10:00"}));
    // end comes before the ended event is delivered to the condition's listener.
    EXPECT_EQ(condition->calls, (Texts{"begin", "event started 10:00", "evaluate", "end",
                                       "event ended agentsFinished 10:00"}));
    // The condition no longer has a listener by the time end is called.
    EXPECT_FALSE(condition->hadListenerAtEnd);
    EXPECT_FALSE(condition->onChange());
    EXPECT_EQ(scheduler->armedCount(), 0u);
}

TEST_F(SessionCoordinatorTest, guardrailEndDetachesTheConditionWithoutAskingIt) {
    auto condition = journaledCondition();
    start(SessionPlan::agent(std::nullopt), kPlain, condition);
    condition->calls.clear();

    // Unplugging is a guardrail: the condition gets end, and the test expects no evaluate first.
    power->change(onBattery(90));

    EXPECT_EQ(condition->calls, (Texts{"end", "event ended chargerDisconnected 10:00"}));
    EXPECT_EQ(journal.back(), "ended chargerDisconnected 10:00");
    EXPECT_EQ(scheduler->armedCount(), 0u);
}

TEST_F(SessionCoordinatorTest, timerSessionEndsWhenItsTimerFires) {
    start(SessionPlan::timer(Seconds{3600}));
    // More than five minutes ahead: the first timer is the ending-soon time, not the end.
    ASSERT_EQ(scheduler->armedCount(), 1u);
    // 3,600 seconds from 10:00 ends at 11:00, and five minutes before that is 10:55.
    EXPECT_EQ(scheduler->nextDeadline(), at(10, 55));

    advanceTo(at(10, 55));
    // The endingSoon event carries the end time, 11:00, not the time the timer fired.
    EXPECT_EQ(journal, (Texts{"started 10:00", "endingSoon 11:00"}));
    EXPECT_EQ(scheduler->nextDeadline(), at(11, 0));
    advanceTo(at(11, 0));
    EXPECT_EQ(journal.back(), "ended timeElapsed 11:00");
    EXPECT_EQ(scheduler->armedCount(), 0u);
    // Two firings in all: first the ending-soon timer, then the end.
    EXPECT_EQ(scheduler->fireCount, 2);
}

// By the time the callback sees an event, the timer already follows the new state.
TEST_F(SessionCoordinatorTest, timerIsRearmedBeforeTheEventsAreHandedOn) {
    // Records the deadline that is armed at the moment each event arrives.
    coordinator->setOnEvent([this](const SessionEvent& event) {
        const auto armed = scheduler->nextDeadline();
        journal.push_back(eventText(event) + " / " + (armed ? test::timeText(*armed) : "none"));
    });
    start(SessionPlan::timer(Seconds{3600}));
    advanceTo(at(10, 58));
    coordinator->extend();
    coordinator->stop(EndReason::stoppedByUser());
    // At 10:58 extend moves the end from 11:00 to 11:15, so the armed time becomes 11:10, five
    // minutes earlier. After stop nothing is armed.
    EXPECT_EQ(journal, (Texts{"started 10:00 / 10:55", "endingSoon 11:00 / 11:00",
                              "extended 11:15 / 11:10", "ended stoppedByUser 10:58 / none"}));
}

TEST_F(SessionCoordinatorTest, neverTwoTimersArmed) {
    // The inputs below each reschedule; the test expects maxArmedAtSchedule to stay 0 and at most
    // one timer to be armed at the end.
    start(SessionPlan::timer(Seconds{3600}));
    power->change(onCharger(70));
    thermal->change(ThermalLevel::fair);
    coordinator->extend();
    coordinator->updateHelper(HelperStatus::failed(), false);
    advanceTo(at(11, 20));
    EXPECT_EQ(scheduler->maxArmedAtSchedule, 0u);
    EXPECT_LE(scheduler->armedCount(), 1u);
}

TEST_F(SessionCoordinatorTest, lidChangeAltersOnlyTheRequirements) {
    make(SettingsBuilder{}, HelperStatus::ready());
    start(SessionPlan::unlimited(), kClosedLid);
    const auto journalBefore = journal;
    const int schedulesBefore = scheduler->scheduleCount;
    EXPECT_FALSE(coordinator->requirements().turnsDisplayOff);

    // Closing the lid turns turnsDisplayOff on but sends no event and schedules nothing.
    coordinator->updateLid(true);

    EXPECT_EQ(coordinator->requirements(), (PowerRequirements{true, false, true, true}));
    EXPECT_EQ(journal, journalBefore);
    EXPECT_EQ(scheduler->scheduleCount, schedulesBefore);
}

TEST_F(SessionCoordinatorTest, unpluggingEndsTheSessionInsideTheMonitorCallback) {
    start(SessionPlan::unlimited());
    // The ended event arrives inside the fake monitor's change call, with no clock or scheduler
    // step.
    power->change(onBattery(90));
    EXPECT_EQ(journal, (Texts{"started 10:00", "ended chargerDisconnected 10:00"}));
}

TEST_F(SessionCoordinatorTest, keepDisplayAwakeSwitchDeliversNothingAndLeavesTheTimer) {
    // With no session running the switch has no visible effect.
    coordinator->setKeepsDisplayAwake(true);
    EXPECT_FALSE(coordinator->state().isActive());
    start(SessionPlan::timer(Seconds{3600}));
    const int schedulesBefore = scheduler->scheduleCount;
    // During a session the switch updates the options and requirements, but it neither sends an
    // event nor reschedules.
    coordinator->setKeepsDisplayAwake(true);
    EXPECT_TRUE(coordinator->state().activeSession()->options.keepsDisplayAwake);
    EXPECT_TRUE(coordinator->requirements().preventsDisplaySleep);
    EXPECT_EQ(journal, Texts{"started 10:00"});
    EXPECT_EQ(scheduler->scheduleCount, schedulesBefore);
}

TEST_F(SessionCoordinatorTest, releasedCoordinatorIgnoresMonitorsTimerAndCondition) {
    auto condition = std::make_shared<FakeEndCondition>();
    start(SessionPlan::timer(Seconds{3600}), kPlain, condition);
    auto timers = scheduler->armed();
    ASSERT_EQ(timers.size(), 1u);
    // A copy of the armed timer's action, taken so it can be called after the release.
    const auto lateAction = timers[0]->action;
    auto listener = condition->onChange();
    // After this reset the monitors, the copied timer action and the condition's listener must all
    // reach nothing.
    coordinator.reset();

    power->change(onBattery(90));
    thermal->change(ThermalLevel::critical);
    lateAction();
    listener();
    condition->signalChange();
    EXPECT_EQ(journal, Texts{"started 10:00"});
}

TEST_F(SessionCoordinatorTest, releasingTheCoordinatorDisarmsItsTimer) {
    start(SessionPlan::timer(Seconds{3600}));
    ASSERT_EQ(scheduler->armedCount(), 1u);
    // Destroying the coordinator must remove its armed timer from the scheduler.
    coordinator.reset();
    EXPECT_EQ(scheduler->armedCount(), 0u);
}

TEST_F(SessionCoordinatorTest, inputsWithoutEffectStillRearmTheSameDeadline) {
    // With no session running, stop and extend send nothing and schedule nothing.
    coordinator->stop(EndReason::stoppedByUser());
    coordinator->extend();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(scheduler->scheduleCount, 0);

    start(SessionPlan::timer(Seconds{86'400}));
    const int schedulesBefore = scheduler->scheduleCount;
    // A one-day timer cannot be extended, yet extend still reschedules once, to the same time: 24
    // hours after 10:00 less 300 seconds.
    ASSERT_FALSE(coordinator->canExtend());
    coordinator->extend();
    EXPECT_EQ(journal, Texts{"started 10:00"});
    EXPECT_EQ(scheduler->scheduleCount, schedulesBefore + 1);
    EXPECT_EQ(scheduler->armedCount(), 1u);
    EXPECT_EQ(scheduler->nextDeadline(), at(10 + 24, 0) - Seconds{300});
}

TEST_F(SessionCoordinatorTest, eventsWithoutAListenerAreLost) {
    // Events sent while no listener is set are dropped, not kept for a later listener.
    coordinator->setOnEvent(nullptr);
    start(SessionPlan::unlimited());
    coordinator->setOnEvent(
        [this](const SessionEvent& event) { journal.push_back(eventText(event)); });
    coordinator->stop(EndReason::appTerminated());
    EXPECT_EQ(journal, Texts{"ended appTerminated 10:00"});
}

TEST_F(SessionCoordinatorTest, stopFromInsideTheEventCallbackIsHandledAtOnce) {
    auto condition = journaledCondition();
    // Keeps the journaling listener from journaledCondition so the wrapper can call it before
    // stopping.
    const auto record = coordinator->onEvent();
    coordinator->setOnEvent([this, record](const SessionEvent& event) {
        record(event);
        if (event.as<SessionEvent::Started>() != nullptr) {
            // Stop is called inside the started event. Its ended event is delivered before stop
            // returns, so "after stop" comes last.
            coordinator->stop(EndReason::stoppedByUser());
            journal.push_back("after stop");
        }
    });
    std::weak_ptr<FakeEndCondition> watched = condition;
    // The condition is moved in, so the coordinator holds the only strong reference to it.
    ASSERT_TRUE(coordinator->start(SessionPlan::agent(std::nullopt), kPlain, std::move(condition)));

    EXPECT_EQ(journal, (Texts{"started 10:00", "ended stoppedByUser 10:00", "after stop"}));
    EXPECT_TRUE(watched.expired()); // detached and released inside the callback
    EXPECT_EQ(scheduler->armedCount(), 0u);
}

// The owner may let go of the coordinator from inside its event callback; the call that delivered
// the event still runs to its end and hands on the events that follow.
TEST_F(SessionCoordinatorTest, ownerMayDropTheCoordinatorFromInsideTheEventCallback) {
    struct Case {
        const char* name;
        std::function<void(SessionCoordinator&)> input;
        Texts expected;
    };
    // The start row stops the first session beforehand, so the coordinator is idle when its input
    // runs. In the two-events row the listener drops the coordinator on the first event, and the
    // second is still delivered.
    const std::vector<Case> cases{
        {"start",
         [](SessionCoordinator& held) {
             ASSERT_TRUE(held.start(SessionPlan::timer(Seconds{3600}), kPlain).has_value());
         },
         {"started 10:56"}},
        {"stop",
         [](SessionCoordinator& held) { held.stop(EndReason::stoppedByUser()); },
         {"ended stoppedByUser 10:56"}},
        {"extend", [](SessionCoordinator& held) { held.extend(); }, {"extended 11:15"}},
        {"two events",
         [](SessionCoordinator& held) { held.updateHelper(HelperStatus::failed(), false); },
         {"endingSoon 11:00", "ended agentsFinished 10:56"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row begins at 10:00 with a fresh coordinator and condition.
        clock->set(at(10, 0));
        make(SettingsBuilder{});
        auto condition = std::make_shared<FakeEndCondition>();
        ASSERT_TRUE(
            coordinator->start(SessionPlan::timer(Seconds{3600}), kPlain, condition).has_value());
        if (row.expected.front().starts_with("started")) {
            coordinator->stop(EndReason::stoppedByUser());
        }
        // At 10:56 the end is four minutes away, inside the ending-soon window, and the verdict
        // ends the session on any re-evaluation.
        clock->set(at(10, 56));
        condition->verdict = EndReason::agentsFinished();
        // The listener drops the test's reference on every event; after the first, each reset acts
        // on a null pointer and does nothing.
        coordinator->setOnEvent([this](const SessionEvent& event) {
            journal.push_back(eventText(event));
            coordinator.reset();
        });
        journal.clear();
        std::weak_ptr<SessionCoordinator> watched = coordinator;
        row.input(*coordinator);
        EXPECT_EQ(journal, row.expected);
        // Expiry shows that nothing else kept the coordinator alive once the input had run.
        EXPECT_TRUE(watched.expired());
        EXPECT_EQ(scheduler->armedCount(), 0u);
    }
}

TEST_F(SessionCoordinatorTest, conditionThatEndsTheSessionFromItsOwnChangeIsReleasedSafely) {
    auto condition = std::make_shared<FakeEndCondition>();
    std::weak_ptr<FakeEndCondition> watched = condition;
    // A raw pointer is kept so the condition can still be reached after ownership moves to the
    // coordinator.
    auto* raw = condition.get();
    start(SessionPlan::agent(std::nullopt), kPlain, std::move(condition));
    ASSERT_FALSE(watched.expired()); // held by the coordinator alone

    raw->verdict = EndReason::agentsFinished();
    clock->set(at(10, 30));
    raw->signalChange(); // ends the session and drops the last reference inside the call

    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(journal, (Texts{"started 10:00", "ended agentsFinished 10:30"}));
}

TEST_F(SessionCoordinatorTest, conditionDeadlineIsArmedWhenEarlier) {
    auto condition = std::make_shared<FakeEndCondition>();
    // 10:02 is earlier than the 10:55 ending-soon time, so the condition's deadline is the one
    // armed.
    condition->deadline = at(10, 2);
    start(SessionPlan::timer(Seconds{3600}), kPlain, condition);
    EXPECT_EQ(scheduler->nextDeadline(), at(10, 2));

    // With the deadline cleared and a verdict set, the timer firing at 10:02 ends the session,
    // stamped with the firing time rather than the advanceTo target.
    condition->deadline = std::nullopt;
    condition->verdict = EndReason::agentsFinished();
    advanceTo(at(10, 3));
    EXPECT_EQ(journal.back(), "ended agentsFinished 10:02");
}

TEST_F(SessionCoordinatorTest, helperBecomingReadyWhileHotEndsTheClosedLidSession) {
    start(SessionPlan::unlimited(), kClosedLid);
    // The helper is not installed, so heat only warns and system sleep stays allowed.
    thermal->change(ThermalLevel::serious);
    EXPECT_EQ(journal.back(), "overheatingWarning");
    EXPECT_FALSE(coordinator->requirements().disablesSystemSleep);

    // Once the helper reports ready, the same heat ends the closed-lid session.
    coordinator->updateHelper(HelperStatus::ready(), false);
    EXPECT_EQ(journal.back(), "ended overheating 10:00");
    EXPECT_EQ(coordinator->conditions().helper, HelperStatus::ready());
}

TEST_F(SessionCoordinatorTest, heatIsNeededOnlyWhileASessionRunsAndReadAfreshBeforeAStart) {
    make(SettingsBuilder{}, HelperStatus::ready());
    EXPECT_FALSE(thermal->needed);
    // Unannounced heat refuses a closed-lid start all the same.
    thermal->heat(ThermalLevel::serious);
    EXPECT_FALSE(coordinator->start(SessionPlan::unlimited(), kClosedLid).has_value());
    EXPECT_EQ(coordinator->conditions().thermal, ThermalLevel::serious);
    EXPECT_FALSE(thermal->needed);

    thermal->heat(ThermalLevel::nominal);
    start(SessionPlan::unlimited(), kClosedLid);
    // needed is expected to be true only while a session runs, and false again once overheating
    // ends it.
    EXPECT_TRUE(thermal->needed);
    thermal->change(ThermalLevel::critical);
    EXPECT_EQ(journal.back(), "ended overheating 10:00");
    EXPECT_FALSE(thermal->needed);
    // The test expects two refreshes so far, one for each of its two start attempts.
    EXPECT_EQ(thermal->refreshes, 2);

    thermal->heat(ThermalLevel::nominal);
    // refreshReadings picks up the unannounced nominal reading.
    coordinator->refreshReadings();
    EXPECT_EQ(coordinator->conditions().thermal, ThermalLevel::nominal);
}

// Only the inputs that re-evaluate ask the end condition; the others pass on the machine's own
// events, or none.
TEST_F(SessionCoordinatorTest, onlyReevaluatingInputsAskTheEndCondition) {
    struct Case {
        const char* name;
        std::function<void(SessionCoordinator&)> input;
        bool asksCondition;
    };
    // Only the helper, settings, power and thermal rows are expected to reach evaluate.
    const std::vector<Case> cases{
        {"stop", [](SessionCoordinator& held) { held.stop(EndReason::stoppedByUser()); }, false},
        {"extend", [](SessionCoordinator& held) { held.extend(); }, false},
        {"closed lid off", [](SessionCoordinator& held) { ASSERT_TRUE(held.setClosedLid(false)); },
         false},
        {"keep display awake", [](SessionCoordinator& held) { held.setKeepsDisplayAwake(true); },
         false},
        {"lid", [](SessionCoordinator& held) { held.updateLid(true); }, false},
        {"helper",
         [](SessionCoordinator& held) { held.updateHelper(HelperStatus::failed(), true); }, true},
        {"settings",
         [](SessionCoordinator& held) {
             held.setSettings(SettingsBuilder{}.requiresACPower(false));
         },
         true},
        {"power",
         [this](SessionCoordinator&) {
             power->change(PowerSnapshot{true, 50});
         },
         true},
        {"thermal", [this](SessionCoordinator&) { thermal->change(ThermalLevel::fair); }, true},
    };
    // Each row resets the time, the readings and the coordinator so that rows stay independent.
    // The verdict is set after start, so only the row's input can act on it.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        clock->set(at(10, 0));
        power->change(onCharger());
        thermal->change(ThermalLevel::nominal);
        make(SettingsBuilder{});
        auto condition = std::make_shared<FakeEndCondition>();
        start(SessionPlan::timer(Seconds{3600}), kPlain, condition);
        clock->set(at(10, 10));
        condition->verdict = EndReason::agentsFinished();
        condition->calls.clear();
        journal.clear();

        row.input(*coordinator);
        const bool asked =
            std::ranges::find(condition->calls, "evaluate") != condition->calls.end();
        EXPECT_EQ(asked, row.asksCondition);
        // If the condition was asked, the last event must be the agentsFinished end at 10:10; if
        // it was not asked, that end must be absent.
        EXPECT_EQ(journal.empty() || journal.back() != "ended agentsFinished 10:10", !asked);
    }
}

TEST_F(SessionCoordinatorTest, newSettingsReevaluateTheRunningSession) {
    make(SettingsBuilder{}.requiresACPower(false));
    power->change(onBattery(90));
    start(SessionPlan::unlimited());
    auto settings = coordinator->settings();
    settings.energy.requiresACPower = true;
    // Requiring AC while the session runs on battery ends it as chargerDisconnected at once.
    coordinator->setSettings(settings);
    EXPECT_EQ(coordinator->settings(), settings);
    EXPECT_EQ(journal.back(), "ended chargerDisconnected 10:00");
}

TEST_F(SessionCoordinatorTest, refusedClosedLidSwitchDeliversNothing) {
    make(SettingsBuilder{}.requiresACPower(false), HelperStatus::ready());
    power->change(onBattery(90));
    start(SessionPlan::timer(Seconds{3600}));
    const int schedulesBefore = scheduler->scheduleCount;

    // On battery, a mid-session switch to closed lid is refused as chargerRequired even though the
    // AC setting is off; the options, timers and journal stay as they were.
    auto refused = coordinator->setClosedLid(true);

    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), StartRefusal::chargerRequired());
    EXPECT_EQ(scheduler->scheduleCount, schedulesBefore);
    EXPECT_FALSE(coordinator->state().activeSession()->options.closedLid);
    EXPECT_EQ(journal, Texts{"started 10:00"});
}

TEST_F(SessionCoordinatorTest, closedLidSwitchStartsTheStretchAndItsDeadline) {
    make(SettingsBuilder{}, HelperStatus::ready());
    start(SessionPlan::unlimited());
    EXPECT_EQ(scheduler->armedCount(), 0u);
    clock->set(at(10, 30));
    // Turning the closed lid on at 10:30 arms a deadline four hours later, at 14:30, which matches
    // the 14,400-second closedLidLimit guardrail.
    ASSERT_TRUE(coordinator->setClosedLid(true).has_value());
    EXPECT_EQ(scheduler->nextDeadline(), at(14, 30));
    EXPECT_EQ(coordinator->closedLidStatus(false), ClosedLidStatus::verifying());
    // The status stays verifying until updateHelper is called with true as its second argument.
    coordinator->updateHelper(HelperStatus::ready(), true);
    EXPECT_EQ(coordinator->closedLidStatus(false), ClosedLidStatus::canCloseLid());
    EXPECT_TRUE(coordinator->closedLidChecklist().isAllClear());
    EXPECT_EQ(coordinator->activeGuardrails(),
              (std::vector<ActiveGuardrail>{ActiveGuardrail::chargerRequired(),
                                            ActiveGuardrail::closedLidLimit(Seconds{14'400})}));
}

TEST_F(SessionCoordinatorTest, observersOfDerivedValuesAreToldWhenMachineOrConditionsChange) {
    int requirementChanges = 0;
    int stateChanges = 0;
    // Tracking works on derived values: the lid change notifies the requirements recording but not
    // the state recording, and the start notifies state.
    withObservationTracking([&] { (void)coordinator->requirements(); },
                            [&] { ++requirementChanges; });
    withObservationTracking([&] { (void)coordinator->state(); }, [&] { ++stateChanges; });
    coordinator->updateLid(true);
    EXPECT_EQ(requirementChanges, 1);
    EXPECT_EQ(stateChanges, 0);
    start(SessionPlan::unlimited());
    EXPECT_EQ(stateChanges, 1);
}

// Worked examples replayed through the coordinator against the fake clock and scheduler: each
// step moves time on (firing whatever timers fall due) and then applies one input.
struct ScenarioContext {
    // References into the fixture, so each input acts on the live coordinator and fakes.
    SessionCoordinator& coordinator;
    FakePowerSourceMonitor& power;
    FakeThermalMonitor& thermal;
    // A reference to the test's local pointer, so agentsDone sees the condition that startPlan
    // created.
    std::shared_ptr<FakeEndCondition>& condition;
};
using Input = std::function<void(ScenarioContext&)>;

// advanceTo runs to at, firing any timers that fall due, before input is applied.
struct Step {
    Date at;
    Input input;
};

// settings, power and helper give the starting state, and the first step's time is also the
// clock's start.
struct Scenario {
    const char* name;
    SessionSettings settings;
    PowerSnapshot power;
    HelperStatus helper;
    std::vector<Step> steps;
    Texts expected;
};

// A FakeEndCondition is made only when withCondition is set; it is stored in the context and
// replaces any earlier one.
Input startPlan(SessionPlan plan, SessionOptions options = kPlain, bool withCondition = false) {
    return [plan, options, withCondition](ScenarioContext& context) {
        std::shared_ptr<SessionEndCondition> passed;
        if (withCondition) {
            context.condition = std::make_shared<FakeEndCondition>();
            passed = context.condition;
        }
        ASSERT_TRUE(context.coordinator.start(plan, options, passed).has_value());
    };
}
Input stopWith(EndReason reason) {
    return [reason](ScenarioContext& context) {
        context.coordinator.stop(reason);
    };
}
Input extendNow() {
    return [](ScenarioContext& context) {
        context.coordinator.extend();
    };
}
// The fake monitor passes the reading to the coordinator at once.
Input powerTo(PowerSnapshot snapshot) {
    return [snapshot](ScenarioContext& context) {
        context.power.change(snapshot);
    };
}
Input heatTo(ThermalLevel level) {
    return [level](ScenarioContext& context) {
        context.thermal.change(level);
    };
}
// The second argument follows the status and is true only for a ready helper.
Input helperTo(HelperStatus status) {
    return [status](ScenarioContext& context) {
        context.coordinator.updateHelper(status, status.isReady());
    };
}
// Dereferences context.condition, so it needs an earlier startPlan step that had withCondition
// set.
Input agentsDone() {
    return [](ScenarioContext& context) {
        context.condition->verdict = EndReason::agentsFinished();
        context.condition->signalChange();
    };
}
// A final step that only moves time on and fires the timers that fall due.
Input nothing() {
    return [](ScenarioContext&) {
    };
}

class ScenarioTest : public SessionCoordinatorTest,
                     public ::testing::WithParamInterface<Scenario> {};

TEST_P(ScenarioTest, replaysToTheExpectedEvents) {
    const auto& scenario = GetParam();
    power->change(scenario.power);
    // The clock is set before make, so the first advanceTo does not move time.
    clock->set(scenario.steps.front().at);
    make(scenario.settings, scenario.helper);
    std::shared_ptr<FakeEndCondition> condition;
    ScenarioContext context{*coordinator, *power, *thermal, condition};
    for (const auto& step : scenario.steps) {
        advanceTo(step.at);
        step.input(context);
    }
    EXPECT_EQ(journal, scenario.expected);
    // maxArmedAtSchedule must stay 0 in every scenario, and an ended session must leave no timer
    // armed.
    EXPECT_EQ(scheduler->maxArmedAtSchedule, 0u);
    if (!coordinator->state().isActive()) {
        EXPECT_EQ(scheduler->armedCount(), 0u);
    }
}

const SessionSettings kDefaults = SettingsBuilder{};
const auto kReady = HelperStatus::ready();
const auto kNotInstalled = HelperStatus::notInstalled();

// A 360-second timer warns, then ends at 10:06, while a 300-second one is already inside five
// minutes and just ends. An until-18:00 start at 17:54 warns and one at 17:56 does not. The agent
// cap of 43,200 s from 08:00 ends at 20:00. The one-hour battery limit restarts after the charger
// break, 10:40 + 1 h = 11:40. The four-hour closed-lid stretch restarts at 12:01, ending at 16:01.
// Only a return to nominal re-arms the heat warning, so fair followed by critical sends no second
// warning.
INSTANTIATE_TEST_SUITE_P(
    Examples, ScenarioTest,
    ::testing::Values(
        Scenario{
            "sixMinuteTimer",
            kDefaults,
            onCharger(),
            kNotInstalled,
            {{at(10, 0), startPlan(SessionPlan::timer(Seconds{360}))}, {at(10, 10), nothing()}},
            {"started 10:00", "endingSoon 10:06", "ended timeElapsed 10:06"}},
        Scenario{
            "fiveMinuteTimer",
            kDefaults,
            onCharger(),
            kNotInstalled,
            {{at(10, 0), startPlan(SessionPlan::timer(Seconds{300}))}, {at(10, 10), nothing()}},
            {"started 10:00", "ended timeElapsed 10:05"}},
        Scenario{"extendedTimer",
                 kDefaults,
                 onCharger(),
                 kNotInstalled,
                 {{at(10, 0), startPlan(SessionPlan::timer(Seconds{3600}))},
                  {at(10, 58), extendNow()},
                  {at(12, 0), nothing()}},
                 {"started 10:00", "endingSoon 11:00", "extended 11:15", "endingSoon 11:15",
                  "ended timeElapsed 11:15"}},
        Scenario{
            "untilSix",
            kDefaults,
            onCharger(),
            kNotInstalled,
            {{at(17, 54), startPlan(SessionPlan::until(TimeOfDay(18, 0)))}, {at(19, 0), nothing()}},
            {"started 17:54", "endingSoon 18:00", "ended timeElapsed 18:00"}},
        Scenario{
            "untilFourMinutesAway",
            kDefaults,
            onCharger(),
            kNotInstalled,
            {{at(17, 56), startPlan(SessionPlan::until(TimeOfDay(18, 0)))}, {at(19, 0), nothing()}},
            {"started 17:56", "ended timeElapsed 18:00"}},
        Scenario{"unlimitedStoppedByUser",
                 kDefaults,
                 onCharger(),
                 kNotInstalled,
                 {{at(10, 0), startPlan(SessionPlan::unlimited())},
                  {at(10, 30), stopWith(EndReason::stoppedByUser())},
                  {at(10, 31), stopWith(EndReason::stoppedByUser())}},
                 {"started 10:00", "ended stoppedByUser 10:30"}},
        Scenario{"unlimitedUntilSystemSleep",
                 kDefaults,
                 onCharger(),
                 kNotInstalled,
                 {{at(10, 0), startPlan(SessionPlan::unlimited())},
                  {at(23, 0), stopWith(EndReason::systemSleep())}},
                 {"started 10:00", "ended systemSleep 23:00"}},
        Scenario{"timerUntilQuit",
                 kDefaults,
                 onCharger(),
                 kNotInstalled,
                 {{at(10, 0), startPlan(SessionPlan::timer(Seconds{3600}))},
                  {at(10, 20), stopWith(EndReason::appTerminated())}},
                 {"started 10:00", "ended appTerminated 10:20"}},
        Scenario{"agentSafetyCap",
                 kDefaults,
                 onCharger(),
                 kNotInstalled,
                 {{at(8, 0), startPlan(SessionPlan::agent(Seconds{43'200}), kPlain, true)},
                  {at(21, 0), nothing()}},
                 {"started 08:00", "ended safetyCapReached 20:00"}},
        Scenario{"agentsFinished",
                 kDefaults,
                 onCharger(),
                 kNotInstalled,
                 {{at(8, 0), startPlan(SessionPlan::agent(Seconds{43'200}), kPlain, true)},
                  {at(9, 15), agentsDone()}},
                 {"started 08:00", "ended agentsFinished 09:15"}},
        Scenario{"chargerUnplugged",
                 kDefaults,
                 onCharger(),
                 kNotInstalled,
                 {{at(10, 0), startPlan(SessionPlan::unlimited())},
                  {at(10, 20), powerTo(onBattery(95))}},
                 {"started 10:00", "ended chargerDisconnected 10:20"}},
        Scenario{"lowBattery",
                 SettingsBuilder{}.requiresACPower(false),
                 onBattery(50),
                 kNotInstalled,
                 {{at(10, 0), startPlan(SessionPlan::timer(Seconds{7200}))},
                  {at(10, 20), powerTo(onBattery(21))},
                  {at(10, 40), powerTo(onBattery(20))}},
                 {"started 10:00", "ended lowBattery 20 10:40"}},
        Scenario{"batteryTimeLimitWithABreakOnTheCharger",
                 SettingsBuilder{}.requiresACPower(false).batteryTimeLimit(3600),
                 onBattery(90),
                 kNotInstalled,
                 {{at(10, 0), startPlan(SessionPlan::unlimited())},
                  {at(10, 30), powerTo(onCharger(90))},
                  {at(10, 40), powerTo(onBattery(90))},
                  {at(13, 0), nothing()}},
                 {"started 10:00", "ended batteryTimeLimit 11:40"}},
        Scenario{
            "closedLidTimeLimit",
            kDefaults,
            onCharger(),
            kReady,
            {{at(10, 0), startPlan(SessionPlan::unlimited(), kClosedLid)}, {at(15, 0), nothing()}},
            {"started 10:00", "ended closedLidTimeLimit 14:00"}},
        Scenario{"closedLidStretchRestartsWhenTheHelperDropsOut",
                 kDefaults,
                 onCharger(),
                 kReady,
                 {{at(10, 0), startPlan(SessionPlan::unlimited(), kClosedLid)},
                  {at(12, 0), helperTo(HelperStatus::failed())},
                  {at(12, 1), helperTo(kReady)},
                  {at(17, 0), nothing()}},
                 {"started 10:00", "ended closedLidTimeLimit 16:01"}},
        Scenario{"overheatingWithClosedLid",
                 kDefaults,
                 onCharger(),
                 kReady,
                 {{at(10, 0), startPlan(SessionPlan::timer(Seconds{7200}), kClosedLid)},
                  {at(11, 0), heatTo(ThermalLevel::serious)}},
                 {"started 10:00", "ended overheating 11:00"}},
        Scenario{"heatWarningsOncePerSpell",
                 kDefaults,
                 onCharger(),
                 kNotInstalled,
                 {{at(10, 0), startPlan(SessionPlan::unlimited(), kClosedLid)},
                  {at(10, 10), heatTo(ThermalLevel::serious)},
                  {at(10, 20), heatTo(ThermalLevel::fair)},
                  {at(10, 30), heatTo(ThermalLevel::critical)},
                  {at(10, 40), heatTo(ThermalLevel::nominal)},
                  {at(10, 50), heatTo(ThermalLevel::serious)},
                  {at(11, 0), stopWith(EndReason::stoppedByUser())}},
                 {"started 10:00", "overheatingWarning", "overheatingWarning",
                  "ended stoppedByUser 11:00"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnel
