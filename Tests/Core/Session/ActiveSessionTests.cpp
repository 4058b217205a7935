/*
 * Checks ActiveSession's time arithmetic and its track method at fixed times on a single UTC day.
 * remaining and elapsed are measured against endsAt and startedAt and never drop below zero, and a
 * session with no endsAt has no remaining time. track takes the conditions, whether a closed lid
 * is engaged, and a time, and the tests expect it to set or clear only onBatterySince and
 * closedLidEngagedSince.
 */
#include "Session/ActiveSession.h"
#include "TestDates.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

using test::utcDate;

// Every time falls on the same UTC day, so only the hour, minute and second vary.
Date dayAt(int hour, int minute, double second = 0) {
    return utcDate(2024, 6, 3, hour, minute, second);
}

// The conditions differ only in AC power; battery 80, nominal heat, a ready helper and the two
// false flags stay fixed.
SessionConditions conditions(bool onAC) {
    return SessionConditions{PowerSnapshot{onAC, 80}, ThermalLevel::nominal, HelperStatus::ready(),
                             false, false};
}

class ActiveSessionTest : public ::testing::Test {
protected:
    // A one-hour timer from 10:00 to 11:00 with the second option flag, the closed lid, set and
    // both pending flags true, so a test can see that track leaves them alone.
    ActiveSession timerSession() const {
        return ActiveSession{.plan = SessionPlan::timer(Seconds{3'600}),
                             .startedAt = dayAt(10, 0),
                             .endsAt = dayAt(11, 0),
                             .options = SessionOptions{false, true},
                             .onBatterySince = std::nullopt,
                             .closedLidEngagedSince = std::nullopt,
                             .endingSoonPending = true,
                             .heatWarningArmed = true};
    }
};

TEST_F(ActiveSessionTest, RemainingAndElapsedNeverGoBelowZero) {
    const ActiveSession session = timerSession();
    // At 10:15, 3,600 − 900 = 2,700 seconds remain. At 11:05 the result would be −300 and is
    // clamped to 0, as is elapsed at 9:59.
    EXPECT_EQ(session.remaining(dayAt(10, 15)), Seconds{2'700});
    EXPECT_EQ(session.remaining(dayAt(11, 0)), Seconds{0});
    EXPECT_EQ(session.remaining(dayAt(11, 5)), Seconds{0});
    EXPECT_EQ(session.elapsed(dayAt(10, 15)), Seconds{900});
    EXPECT_EQ(session.elapsed(dayAt(9, 59)), Seconds{0});
    EXPECT_EQ(session.mode(), SessionMode::timer);
}

TEST_F(ActiveSessionTest, SessionsWithoutPlannedEndHaveNoRemaining) {
    for (const SessionPlan& plan : {SessionPlan::unlimited(), SessionPlan::agent(std::nullopt)}) {
        ActiveSession session = timerSession();
        session.plan = plan;
        session.endsAt = std::nullopt;
        EXPECT_EQ(session.remaining(dayAt(10, 30)), std::nullopt);
        EXPECT_EQ(session.elapsed(dayAt(10, 30)), Seconds{1'800});
    }
}

TEST_F(ActiveSessionTest, BatteryStretchStartsOnceAndRestartsAfterTheCharger) {
    ActiveSession session = timerSession();
    session.track(conditions(false), false, dayAt(10, 0));
    EXPECT_EQ(session.onBatterySince, dayAt(10, 0));
    // A second reading on battery keeps the first start time instead of restarting the stretch.
    session.track(conditions(false), false, dayAt(10, 20));
    EXPECT_EQ(session.onBatterySince, dayAt(10, 0));
    // The charger clears the stretch, and the next reading on battery starts a new one at 10:40.
    session.track(conditions(true), false, dayAt(10, 30));
    EXPECT_EQ(session.onBatterySince, std::nullopt);
    session.track(conditions(false), false, dayAt(10, 40));
    EXPECT_EQ(session.onBatterySince, dayAt(10, 40));
}

TEST_F(ActiveSessionTest, ClosedLidStretchFollowsEngagementNotTheOption) {
    ActiveSession session = timerSession();
    ASSERT_TRUE(session.options.closedLid);
    session.track(conditions(true), true, dayAt(10, 0));
    session.track(conditions(true), true, dayAt(12, 0));
    EXPECT_EQ(session.closedLidEngagedSince, dayAt(10, 0));
    // The stretch ends when the lid is no longer engaged, even though options.closedLid stays
    // true.
    session.track(conditions(true), false, dayAt(12, 1));
    EXPECT_EQ(session.closedLidEngagedSince, std::nullopt);
    EXPECT_TRUE(session.options.closedLid);
    session.track(conditions(true), true, dayAt(12, 2));
    EXPECT_EQ(session.closedLidEngagedSince, dayAt(12, 2));
}

TEST_F(ActiveSessionTest, TrackingLeavesEverythingElseAlone) {
    ActiveSession session = timerSession();
    ActiveSession expected = session;
    // Both stretches start at 10:05, and equality with the copy shows that no other field changed.
    session.track(conditions(false), true, dayAt(10, 5));
    expected.onBatterySince = dayAt(10, 5);
    expected.closedLidEngagedSince = dayAt(10, 5);
    EXPECT_EQ(session, expected);
}

} // namespace
} // namespace tarnel
