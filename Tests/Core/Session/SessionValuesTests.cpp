/*
 * Tests the plain value types that describe a session's life: why it ended, its end record, idle
 * and active state, refusals to start, emitted events, active guardrails and power requirements.
 * Most checks are equality checks that show which payloads take part in comparison, such as a
 * battery level or an end date. The active state hands out a pointer into its session that can
 * change it in place. Events and guardrails expose their payloads through as<T>(), which yields
 * null for another case.
 */
#include "Session/ActiveGuardrail.h"
#include "Session/EndReason.h"
#include "Session/PowerRequirements.h"
#include "Session/SessionEvent.h"
#include "Session/SessionState.h"
#include "Session/StartRefusal.h"
#include "TestDates.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

using test::utcDate;

// Builds the same unlimited session with no planned end on each call, so two calls compare equal
// and a fresh copy can serve as the expected value.
ActiveSession runningSession() {
    return ActiveSession{.plan = SessionPlan::unlimited(),
                         .startedAt = utcDate(2024, 6, 3, 10, 0),
                         .endsAt = std::nullopt,
                         .options = SessionOptions{false, false},
                         .onBatterySince = std::nullopt,
                         .closedLidEngagedSince = std::nullopt,
                         .endingSoonPending = false,
                         .heatWarningArmed = true};
}

TEST(EndReasonTest, NotifiesAndGuardrailPerCase) {
    struct Case {
        EndReason reason;
        bool notifies;
        bool isGuardrail;
    };
    // Stopped by user, system sleep and app terminated neither notify nor count as guardrails.
    // Time elapsed and agents finished notify without being guardrails, and the other listed cases
    // do both.
    const Case cases[] = {
        {EndReason::lowBattery(12), true, true},     {EndReason::stoppedByUser(), false, false},
        {EndReason::timeElapsed(), true, false},     {EndReason::systemSleep(), false, false},
        {EndReason::appTerminated(), false, false},  {EndReason::chargerDisconnected(), true, true},
        {EndReason::batteryTimeLimit(), true, true}, {EndReason::closedLidTimeLimit(), true, true},
        {EndReason::overheating(), true, true},      {EndReason::agentsFinished(), true, false},
        {EndReason::safetyCapReached(), true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.reason.notifies(), c.notifies) << static_cast<int>(c.reason.kind());
        EXPECT_EQ(c.reason.isGuardrail(), c.isGuardrail) << static_cast<int>(c.reason.kind());
    }
}

TEST(EndReasonTest, EqualityIncludesTheBatteryLevel) {
    EXPECT_NE(EndReason::lowBattery(12), EndReason::lowBattery(15));
    EXPECT_EQ(EndReason::lowBattery(12), EndReason::lowBattery(12));
    EXPECT_EQ(EndReason::lowBattery(12).level(), 12);
    // Only low battery carries a level; the other reason here returns nullopt.
    EXPECT_EQ(EndReason::timeElapsed().level(), std::nullopt);
    EXPECT_NE(EndReason::timeElapsed(), EndReason::safetyCapReached());
}

TEST(SessionEndTest, DatesOneSecondApartDiffer) {
    const Date date = utcDate(2024, 6, 3, 10, 30);
    EXPECT_NE((SessionEnd{EndReason::stoppedByUser(), date}),
              (SessionEnd{EndReason::stoppedByUser(), date + Seconds{1}}));
    EXPECT_EQ((SessionEnd{EndReason::stoppedByUser(), date}),
              (SessionEnd{EndReason::stoppedByUser(), date}));
}

TEST(SessionStateTest, IdleIsNeverActive) {
    const SessionEnd end{EndReason::timeElapsed(), utcDate(2024, 6, 3, 11, 0)};
    // An idle state with or without a last end reports inactive and gives a null session pointer.
    for (const SessionState& idle : {SessionState::idle(std::nullopt), SessionState::idle(end)}) {
        EXPECT_FALSE(idle.isActive());
        EXPECT_EQ(idle.activeSession(), nullptr);
    }
    EXPECT_EQ(SessionState::idle(end).lastEnd(), end);
    // The last end takes part in idle equality.
    EXPECT_NE(SessionState::idle(end), SessionState::idle(std::nullopt));
}

TEST(SessionStateTest, ActiveCarriesTheSessionAndCanBeChangedInPlace) {
    SessionState state = SessionState::active(runningSession());
    ASSERT_TRUE(state.isActive());
    EXPECT_EQ(*state.activeSession(), runningSession());
    EXPECT_EQ(state.lastEnd(), std::nullopt);
    // Writing through the pointer changes the stored session, which then differs from a fresh
    // active state.
    state.activeSession()->options.keepsDisplayAwake = true;
    EXPECT_TRUE(state.activeSession()->options.keepsDisplayAwake);
    EXPECT_NE(state, SessionState::active(runningSession()));
}

TEST(StartRefusalTest, EqualityIncludesTheLevel) {
    EXPECT_EQ(StartRefusal::batteryTooLow(20), StartRefusal::batteryTooLow(20));
    EXPECT_NE(StartRefusal::batteryTooLow(20), StartRefusal::batteryTooLow(15));
    EXPECT_NE(StartRefusal::alreadyActive(), StartRefusal::chargerRequired());
    EXPECT_EQ(StartRefusal::tooHot().kind(), StartRefusal::Kind::tooHot);
    EXPECT_EQ(StartRefusal::tooHot().level(), std::nullopt);
}

TEST(SessionEventTest, CasesCarryTheirPayloads) {
    const Date end = utcDate(2024, 6, 3, 11, 0);
    EXPECT_EQ(SessionEvent::extended(end), SessionEvent::extended(end));
    EXPECT_NE(SessionEvent::extended(end), SessionEvent::endingSoon(end));
    EXPECT_NE(SessionEvent::endingSoon(end), SessionEvent::endingSoon(end + Seconds{1}));
    const SessionEvent started = SessionEvent::started(runningSession());
    // as<T>() returns a pointer to the payload for the matching case and null for any other case.
    ASSERT_NE(started.as<SessionEvent::Started>(), nullptr);
    EXPECT_EQ(started.as<SessionEvent::Started>()->session, runningSession());
    EXPECT_EQ(started.as<SessionEvent::Ended>(), nullptr);
    const SessionEnd sessionEnd{EndReason::lowBattery(12), end};
    EXPECT_EQ(SessionEvent::ended(sessionEnd).as<SessionEvent::Ended>()->end, sessionEnd);
    EXPECT_EQ(SessionEvent::overheatingWarning(), SessionEvent::overheatingWarning());
}

TEST(ActiveGuardrailTest, EqualityIncludesPayloads) {
    EXPECT_EQ(ActiveGuardrail::lowBattery(20), ActiveGuardrail::lowBattery(20));
    EXPECT_NE(ActiveGuardrail::lowBattery(20), ActiveGuardrail::lowBattery(25));
    // The same limit in different cases still compares unequal.
    EXPECT_NE(ActiveGuardrail::batteryTimeLimit(Seconds{7'200}),
              ActiveGuardrail::closedLidLimit(Seconds{7'200}));
    EXPECT_EQ(ActiveGuardrail::closedLidLimit(Seconds{14'400})
                  .as<ActiveGuardrail::ClosedLidLimit>()
                  ->limit,
              Seconds{14'400});
    EXPECT_EQ(ActiveGuardrail::chargerRequired(), ActiveGuardrail::chargerRequired());
}

TEST(PowerRequirementsTest, NoneHasAllFourOff) {
    // none equals the value with all four flags false, and setting either the first or the last
    // flag makes it differ.
    EXPECT_EQ(PowerRequirements::none, (PowerRequirements{false, false, false, false}));
    EXPECT_NE(PowerRequirements::none, (PowerRequirements{true, false, false, false}));
    EXPECT_NE(PowerRequirements::none, (PowerRequirements{false, false, false, true}));
}

} // namespace
} // namespace tarnel
