/*
 * Checks sessionHero, which turns a SessionHeroInput (optional running session, preferences,
 * current time, reduce-motion and was-active flags) into the hero's label, value, subtitle, style,
 * control, progress fraction, accessibility texts and numeral transition. It also checks adjust,
 * which steps the timer setting only through the input's writePreferences callback. The fixture
 * builds every input at 9:30 with an 18:00 end time and records each write, so tests can see what
 * an adjustment asked to save. A last test follows HeroActivityMemory, which remembers whether the
 * session was active when the hero was last rendered.
 */
#include "CaseName.h"
#include "Panel/Views/SessionHero.h"
#include "PanelTestSupport.h"
#include "TestDates.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tarnel {
namespace {

using test::runningSession;
using test::utcDate;

// Half an hour apart, so a one-hour timer started at kHeroStart has 30:00 left and a remaining
// fraction of exactly 0.5.
const Date kHeroStart = utcDate(2026, 5, 4, 9);
const Date kHeroNow = utcDate(2026, 5, 4, 9, 30);

class SessionHeroTest : public ::testing::Test {
protected:
    // timerSeconds defaults to 3600, which is shown as "1h". Each call to writePreferences lands
    // in writes rather than being stored anywhere.
    SessionHeroInput input(std::optional<ActiveSession> session, SessionMode mode,
                           double timerSeconds = 3600) {
        SessionHeroInput in;
        in.session = std::move(session);
        in.preferences = SessionPreferences{mode, Seconds{timerSeconds}, TimeOfDay{18, 0},
                                            SessionOptions{false, false}};
        in.now = kHeroNow;
        in.writePreferences = [this](const SessionPreferences& p) {
            writes.push_back(p);
        };
        return in;
    }

    test::EnglishFormat english;
    std::vector<SessionPreferences> writes;
};

TEST_F(SessionHeroTest, IdleTimerShowsTheSettingWithItsStepper) {
    const SessionHero hero = sessionHero(input(std::nullopt, SessionMode::timer), english.format);
    EXPECT_EQ(hero.label, "Duration");
    EXPECT_EQ(hero.value, "1h");
    EXPECT_EQ(hero.subtitle, std::nullopt);
    EXPECT_EQ(hero.style, NumeralStyle::setting);
    EXPECT_EQ(hero.control, HeroControl::stepper);
    EXPECT_EQ(hero.accessibilityLabel, "Duration");
    EXPECT_EQ(hero.accessibilityValue, "1 hour");
    EXPECT_TRUE(hero.isAdjustable);
}

TEST_F(SessionHeroTest, IdleUntilShowsTheEndTimeAndHowFarAway) {
    const SessionHero hero = sessionHero(input(std::nullopt, SessionMode::until), english.format);
    EXPECT_EQ(hero.label, "Ends at");
    // From 9:30 to 18:00 is 8h 30m, so the detail reads "in 8h 30m".
    EXPECT_EQ(hero.value, "18:00");
    EXPECT_EQ(hero.detail, "in 8h 30m");
}

TEST_F(SessionHeroTest, RunningTimerShowsCountdownSubtitleAndProgress) {
    const SessionHero hero =
        sessionHero(input(runningSession(SessionPlan::timer(Seconds{3600}), kHeroStart,
                                         kHeroStart + Seconds{3600}),
                          SessionMode::timer),
                    english.format);
    EXPECT_EQ(hero.label, std::nullopt);
    // The value is the time left (10:00 minus 9:30), and the subtitle shows the end as the start
    // plus 3600 s.
    EXPECT_EQ(hero.value, "30:00");
    EXPECT_EQ(hero.subtitle, "Until 10:00");
    EXPECT_EQ(hero.style, NumeralStyle::clock);
    EXPECT_EQ(hero.control, HeroControl::progress);
    // Compared exactly: 1800 s left out of 3600 s gives 0.5 with no rounding.
    EXPECT_EQ(hero.remainingFraction, 0.5);
    EXPECT_EQ(hero.accessibilityLabel, "Session active, 30 minutes left");
    EXPECT_FALSE(hero.isAdjustable);
}

TEST_F(SessionHeroTest, RunningUnlimitedHasNoProgressBar) {
    const SessionHero hero =
        sessionHero(input(runningSession(SessionPlan::unlimited(), kHeroStart, std::nullopt),
                          SessionMode::timer),
                    english.format);
    // With no end, the same 30:00 is now the time elapsed since 9:00, and there is no fraction for
    // a bar to show.
    EXPECT_EQ(hero.value, "30:00");
    EXPECT_EQ(hero.control, HeroControl::nothing);
    EXPECT_EQ(hero.remainingFraction, std::nullopt);
}

TEST_F(SessionHeroTest, AdjustmentsStepOnlyWhereAllowed) {
    // A 60 s setting is the smallest, so decrement asks for no write, while increment asks for 120
    // s.
    const SessionHero atSmallest =
        sessionHero(input(std::nullopt, SessionMode::timer, 60), english.format);
    adjust(atSmallest, Adjustment::decrement);
    EXPECT_TRUE(writes.empty());
    adjust(atSmallest, Adjustment::increment);
    ASSERT_EQ(writes.size(), 1U);
    EXPECT_EQ(writes[0].timerDuration, Seconds{120});

    const SessionHero running =
        sessionHero(input(runningSession(SessionPlan::unlimited(), kHeroStart, std::nullopt),
                          SessionMode::timer),
                    english.format);
    // A running session makes the hero not adjustable, so the step is dropped and the count stays
    // at one.
    adjust(running, Adjustment::increment);
    EXPECT_EQ(writes.size(), 1U);
}

// One row: the session (empty when idle), the reduce-motion and was-active flags, and the
// transition expected.
struct TransitionCase {
    const char* name;
    std::optional<ActiveSession> session;
    bool reduceMotion;
    bool wasActive;
    NumeralTransition transition;
};

TARNEL_PRINTS_CASE_NAME(TransitionCase)

class NumeralTransitionTest : public SessionHeroTest,
                              public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(NumeralTransitionTest, HowTheNumeralChanges) {
    SessionHeroInput in = input(GetParam().session, SessionMode::timer);
    in.reduceMotion = GetParam().reduceMotion;
    in.wasActive = GetParam().wasActive;
    EXPECT_EQ(sessionHero(in, english.format).transition, GetParam().transition);
}

const ActiveSession kTimer =
    runningSession(SessionPlan::timer(Seconds{3600}), kHeroStart, kHeroStart + Seconds{3600});

// Reduce motion always gives none. An idle hero cross-fades only right after a session was active,
// and otherwise counts up. Any plan with an end counts down, and any plan without one counts up,
// whatever wasActive holds.
INSTANTIATE_TEST_SUITE_P(
    States, NumeralTransitionTest,
    ::testing::Values(
        TransitionCase{"ReduceMotionReplaces", kTimer, true, true, NumeralTransition::none},
        TransitionCase{"ReduceMotionAfterEnd", std::nullopt, true, true, NumeralTransition::none},
        TransitionCase{"RightAfterTheEndCrossFades", std::nullopt, false, true,
                       NumeralTransition::crossFade},
        TransitionCase{"IdleValueCountsUp", std::nullopt, false, false,
                       NumeralTransition::countingUp},
        TransitionCase{"TimerCountsDown", kTimer, false, false, NumeralTransition::countingDown},
        TransitionCase{"UnlimitedCountsUp",
                       runningSession(SessionPlan::unlimited(), kHeroStart, std::nullopt), false,
                       true, NumeralTransition::countingUp},
        TransitionCase{"AgentWithLimitRollsDown",
                       runningSession(SessionPlan::agent(Seconds{7200}), kHeroStart,
                                      kHeroStart + Seconds{7200}),
                       false, true, NumeralTransition::countingDown},
        TransitionCase{"AgentWithoutLimitCountsUp",
                       runningSession(SessionPlan::agent(std::nullopt), kHeroStart, std::nullopt),
                       false, true, NumeralTransition::countingUp}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) { return info.param.name; });

// Both calls set the remembered state: activeStateChanged when activity changes, and heroShown
// when the hero is rendered.
TEST(HeroActivityMemoryTest, FirstRenderingAfterTheEndStillSeesTheSessionActive) {
    HeroActivityMemory memory;
    memory.heroShown(false);
    EXPECT_FALSE(memory.wasActive());
    memory.activeStateChanged(true);
    EXPECT_TRUE(memory.wasActive());
    // The session ends: the rendering caused by the change reads the memory before it is updated.
    EXPECT_TRUE(memory.wasActive());
    // The memory turns false only once the change itself is reported, after the rendering it
    // caused has read true.
    memory.activeStateChanged(false);
    EXPECT_FALSE(memory.wasActive());
    // heroShown(true) sets the memory to active even without a change notice.
    memory.heroShown(true);
    EXPECT_TRUE(memory.wasActive());
}

} // namespace
} // namespace tarnel
