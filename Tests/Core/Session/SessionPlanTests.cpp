/*
 * Checks how session plans turn a start date and calendar into a planned end, which plan kinds can
 * be extended, how plans compare and hash, and how session modes map to their raw strings.
 * SessionLimits::clampedDuration is tested on its own first, because the timer and agent plans
 * show the same rounding and limits. The fixture supplies a fixed UTC calendar and a 10:00 start
 * that every plan test measures from.
 */
#include "Scheduling/Calendar.h"
#include "Session/SessionLimits.h"
#include "Session/SessionMode.h"
#include "Session/SessionPlan.h"
#include "TestDates.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <unordered_set>

namespace tarnel {
namespace {

using test::utcDate;

// One row of the clamp table: a raw seconds value and the whole-minute duration expected after
// clamping.
struct ClampCase {
    double input;
    double expected;
};

TEST(SessionLimitsTest, ClampedDurationRoundsToMinutesThenHoldsWithinLimits) {
    // Durations round to the nearest minute before the 60 to 86,400 second limits apply. For
    // example, 89 s is 1.48 minutes and rounds to 60, and 150 s is 2.5 minutes and rounds up to
    // 180. 86,430 s rounds to 1,441 minutes, which is 86,460 s, and the upper limit cuts that to
    // 86,400. Infinities go to the nearer limit and NaN goes to the lower one.
    const ClampCase cases[] = {
        {0, 60},
        {-30, 60},
        {89, 60},
        {90, 120},
        {86'429, 86'400},
        {86'430, 86'400},
        {100'000, 86'400},
        {5'400, 5'400},
        {149, 120},
        {150, 180},
        {-1e300, 60},
        {1e300, 86'400},
        {std::numeric_limits<double>::infinity(), 86'400},
        {-std::numeric_limits<double>::infinity(), 60},
        {std::numeric_limits<double>::quiet_NaN(), 60},
    };
    for (const ClampCase& c : cases) {
        EXPECT_EQ(SessionLimits::clampedDuration(Seconds{c.input}).count(), c.expected)
            << "input " << c.input;
    }
}

class SessionPlanTest : public ::testing::Test {
protected:
    const Calendar utc = Calendar::utc();
    const Date tenOClock = utcDate(2024, 6, 3, 10, 0);
};

TEST_F(SessionPlanTest, PlannedEndOfEachPlan) {
    EXPECT_EQ(SessionPlan::timer(Seconds{5'400}).plannedEnd(tenOClock, utc),
              utcDate(2024, 6, 3, 11, 30));
    // A 20 second timer is raised to one minute, so it ends at 10:01 and not at 10:00:20.
    EXPECT_EQ(SessionPlan::timer(Seconds{20}).plannedEnd(tenOClock, utc), tenOClock + Seconds{60});
    EXPECT_EQ(SessionPlan::agent(Seconds{43'200}).plannedEnd(tenOClock, utc),
              utcDate(2024, 6, 3, 22, 0));
    // An agent plan without a cap and the unlimited plan both have no planned end.
    EXPECT_EQ(SessionPlan::agent(std::nullopt).plannedEnd(tenOClock, utc), std::nullopt);
    EXPECT_EQ(SessionPlan::unlimited().plannedEnd(tenOClock, utc), std::nullopt);
    EXPECT_EQ(SessionPlan::until(TimeOfDay{18, 0}).plannedEnd(tenOClock, utc),
              utcDate(2024, 6, 3, 18, 0));
}

TEST_F(SessionPlanTest, AgentCapIsClampedLikeATimer) {
    // A cap of zero rises to the one minute floor, and 1e9 falls to the one day ceiling.
    EXPECT_EQ(SessionPlan::agent(Seconds{0}).plannedEnd(tenOClock, utc), tenOClock + Seconds{60});
    EXPECT_EQ(SessionPlan::agent(Seconds{1e9}).plannedEnd(tenOClock, utc),
              tenOClock + Seconds{86'400});
}

TEST_F(SessionPlanTest, ModeAndExtendability) {
    struct Case {
        SessionPlan plan;
        SessionMode mode;
        bool extendable;
    };
    // Only timer and until plans are extendable here; agent plans are not, whether or not they
    // have a cap.
    const Case cases[] = {
        {SessionPlan::timer(Seconds{60}), SessionMode::timer, true},
        {SessionPlan::until(TimeOfDay{18, 0}), SessionMode::until, true},
        {SessionPlan::unlimited(), SessionMode::unlimited, false},
        {SessionPlan::agent(Seconds{60}), SessionMode::agent, false},
        {SessionPlan::agent(std::nullopt), SessionMode::agent, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.plan.mode(), c.mode) << rawValue(c.mode);
        EXPECT_EQ(c.plan.isExtendable(), c.extendable) << rawValue(c.mode);
    }
}

TEST(SessionPlanEqualityTest, ComparesCaseAndPayload) {
    EXPECT_EQ(SessionPlan::agent(std::nullopt), SessionPlan::agent(std::nullopt));
    EXPECT_NE(SessionPlan::agent(std::nullopt), SessionPlan::agent(Seconds{60}));
    EXPECT_NE(SessionPlan::timer(Seconds{60}), SessionPlan::agent(Seconds{60}));
    // The factory keeps the fraction, so 60.5 s is not rounded to 60 and the two plans differ.
    EXPECT_NE(SessionPlan::timer(Seconds{60}), SessionPlan::timer(Seconds{60.5}));
    // TimeOfDay clamps its parts on construction, hour 25 to 23 and minute -3 to 0, so both plans
    // hold 23:00.
    EXPECT_EQ(SessionPlan::until(TimeOfDay{25, -3}), SessionPlan::until(TimeOfDay{23, 0}));

    // Five plans go in, but the two timer(60) plans are equal and hash alike, which leaves four.
    const std::unordered_set<SessionPlan> plans{
        SessionPlan::timer(Seconds{60}), SessionPlan::timer(Seconds{60}), SessionPlan::unlimited(),
        SessionPlan::agent(std::nullopt), SessionPlan::agent(Seconds{60})};
    EXPECT_EQ(plans.size(), 4u);
}

TEST(SessionModeTest, RawValuesAreExactAndCaseSensitive) {
    EXPECT_EQ(sessionModeFromRawValue("agent"), SessionMode::agent);
    // Matching is case sensitive, and the empty string maps to no mode.
    EXPECT_EQ(sessionModeFromRawValue("Agent"), std::nullopt);
    EXPECT_EQ(sessionModeFromRawValue(""), std::nullopt);
    for (SessionMode mode : allSessionModes) {
        EXPECT_EQ(sessionModeFromRawValue(rawValue(mode)), mode);
    }
    EXPECT_EQ(rawValue(SessionMode::unlimited), "unlimited");
    EXPECT_EQ(allSessionModes.front(), SessionMode::timer);
    EXPECT_EQ(allSessionModes.back(), SessionMode::agent);
}

} // namespace
} // namespace tarnel
