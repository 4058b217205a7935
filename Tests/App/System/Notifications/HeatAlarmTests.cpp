// The heat alarm on a hand-driven continuous clock and main loop, with a player that records.
#include "FakeContinuousTimer.h"
#include "ManualExecutor.h"
#include "System/Notifications/HeatAlarm.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarnel {
namespace {

// Records each requested sound name instead of playing it, so tests can count the plays and check
// their order.
class RecordingPlayer final : public SoundPlaying {
public:
    void play(std::string_view soundName) override { played.emplace_back(soundName); }
    std::vector<std::string> played;
};

class HeatAlarmTest : public ::testing::Test {
protected:
    test::ManualExecutor mainThread;
    test::FakeContinuousTimer timer;
    RecordingPlayer player;
    // Held in an optional so tests can destroy the alarm mid-run with reset(). It is declared
    // after the executor, timer and player, so those outlive it.
    std::optional<HeatAlarm> alarm{std::in_place, mainThread, timer, player};

    std::size_t plays() const { return player.played.size(); }
};

// Sounds play at 0 s on the loop turn, at 0.9 s (0.89 s is not yet enough), and by 1.8 s. After
// the third, no timer remains armed.
TEST_F(HeatAlarmTest, playsThreeWarningSoundsSpacedOnTheContinuousClock) {
    alarm->play();
    EXPECT_EQ(plays(), 0U) << "the alarm starts on a later turn, not inside the call";
    mainThread.runAll();
    EXPECT_EQ(plays(), 1U);
    timer.advance(Seconds{0.89});
    EXPECT_EQ(plays(), 1U);
    timer.advance(Seconds{0.01});
    EXPECT_EQ(plays(), 2U);
    timer.advance(Seconds{0.9});
    EXPECT_EQ(player.played, (std::vector<std::string>(3, "dialog-warning")));
    timer.advance(Seconds{10});
    EXPECT_EQ(plays(), 3U);
    EXPECT_EQ(timer.armedCount(), 0U);
}

// A second alarm at 0.5 s cancels the remaining two sounds of the first: 1 + 3 = 4 plays.
TEST_F(HeatAlarmTest, aNewAlarmHalfASecondLaterSilencesTheFirst) {
    alarm->play();
    mainThread.runAll();
    timer.advance(Seconds{0.5});
    alarm->play();
    mainThread.runAll();
    EXPECT_EQ(plays(), 2U);
    timer.advance(Seconds{10});
    EXPECT_EQ(plays(), 4U) << "one sound of the first alarm, three of the second";
}

// Both calls come before the loop turns, so they start a single sequence of three sounds.
TEST_F(HeatAlarmTest, twoAlarmsBeforeTheLoopTurnsSoundOnlyOnce) {
    alarm->play();
    alarm->play();
    mainThread.runAll();
    timer.advance(Seconds{10});
    EXPECT_EQ(plays(), 3U);
}

// By 5 s the first sequence has finished, so the second plays all three of its sounds: 3 + 3 = 6.
TEST_F(HeatAlarmTest, anAlarmAfterTheLastOneEndedSoundsInFull) {
    alarm->play();
    mainThread.runAll();
    timer.advance(Seconds{5});
    alarm->play();
    mainThread.runAll();
    timer.advance(Seconds{5});
    EXPECT_EQ(plays(), 6U);
}

// Destroying the alarm after its first sound must disarm its pending timer, not just silence it.
TEST_F(HeatAlarmTest, releasedMidwayItPlaysNothingMoreAndLeavesNoWait) {
    alarm->play();
    mainThread.runAll();
    alarm.reset();
    timer.advance(Seconds{5});
    EXPECT_EQ(plays(), 1U);
    EXPECT_EQ(timer.armedCount(), 0U);
}

// The start was queued on the executor; after the alarm is destroyed, running that queued task
// must play nothing.
TEST_F(HeatAlarmTest, releasedBeforeItsStartItPlaysNothing) {
    alarm->play();
    alarm.reset();
    mainThread.runAll();
    EXPECT_EQ(plays(), 0U);
}

} // namespace
} // namespace tarnel
