/*
 * Tests idleContent, which builds the idle panel from an IdleContentInput and a Format. The chosen
 * mode selects the picker entry and the block beneath it. A guardrail end shows a dismissible
 * warning banner, and a pending forced action shows a countdown banner. displayRow is checked to
 * reflect only the option it is given.
 */
#include "CaseName.h"
#include "Panel/Views/IdleContent.h"
#include "PanelTestSupport.h"
#include "TestDates.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarnel {
namespace {

using test::utcDate;

// A fixed now keeps countdowns and banner times reproducible.
const Date kIdleNow = utcDate(2026, 5, 4, 15);

// Both optionals are empty, so no banner appears unless a test then sets visibleGuardrailEnd or
// forcedPending.
IdleContentInput idleIn(SessionMode mode) {
    return IdleContentInput{std::nullopt, std::nullopt, mode, kIdleNow};
}

struct ModeBlockCase {
    const char* name;
    SessionMode mode;
    ModeBlock block;
};

TARNEL_PRINTS_CASE_NAME(ModeBlockCase)

class ModeBlockTest : public ::testing::TestWithParam<ModeBlockCase> {};

// With no end or pending action in the input, neither banner is present whatever the mode.
TEST_P(ModeBlockTest, ChosenModeDecidesTheBlockUnderThePicker) {
    const test::EnglishFormat english;
    const IdleContent content = idleContent(idleIn(GetParam().mode), english.format);
    EXPECT_EQ(content.selectedMode, GetParam().mode);
    EXPECT_EQ(content.modeBlock, GetParam().block);
    EXPECT_FALSE(content.endBanner.has_value());
    EXPECT_FALSE(content.forcedActionBanner.has_value());
}

// Timer and until show no block under the picker; unlimited and agent each have their own.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeBlockTest,
    ::testing::Values(ModeBlockCase{"Timer", SessionMode::timer, ModeBlock::nothing},
                      ModeBlockCase{"Until", SessionMode::until, ModeBlock::nothing},
                      ModeBlockCase{"Unlimited", SessionMode::unlimited, ModeBlock::unlimited},
                      ModeBlockCase{"Agent", SessionMode::agent, ModeBlock::agent}),
    [](const ::testing::TestParamInfo<ModeBlockCase>& info) { return info.param.name; });

// The four modes are listed in a fixed order, the order the picker's segments follow.
TEST(IdleContentTest, PickerListsTheModesAndUnlimitedExplainsItself) {
    const test::EnglishFormat english;
    const IdleContent content = idleContent(idleIn(SessionMode::unlimited), english.format);
    EXPECT_EQ(content.modes, (std::vector<ModeOption>{{SessionMode::timer, "Timer"},
                                                      {SessionMode::until, "Until"},
                                                      {SessionMode::unlimited, "Unlimited"},
                                                      {SessionMode::agent, "Agent"}}));
    EXPECT_EQ(content.unlimited.systemImage, "infinity");
    EXPECT_EQ(content.unlimited.text, "Stays awake until you stop the session.");
}

// The banner text joins the reason with the end time, formatted as 14:32 in the UTC test format,
// by a middle dot.
TEST(IdleContentTest, GuardrailEndShowsADismissibleBannerWithReasonAndTime) {
    const test::EnglishFormat english;
    IdleContentInput input = idleIn(SessionMode::timer);
    input.visibleGuardrailEnd = SessionEnd{EndReason::lowBattery(15), utcDate(2026, 5, 4, 14, 32)};
    const IdleContent content = idleContent(input, english.format);
    ASSERT_TRUE(content.endBanner.has_value());
    EXPECT_EQ(content.endBanner->content,
              (NoticeCardContent{"battery.25percent", "Session stopped",
                                 "Battery at 15% \u00B7 14:32", Tint::statusWarning}));
    EXPECT_TRUE(content.endBanner->isDismissible);
    EXPECT_EQ(content.endBanner->dismissLabel, "Dismiss");
}

// An action due 42 seconds after now is titled with a minutes-and-seconds countdown, 0:42.
TEST(IdleContentTest, PendingForcedActionShowsItsBannerFirst) {
    const test::EnglishFormat english;
    IdleContentInput input = idleIn(SessionMode::agent);
    input.forcedPending =
        ForcedEndAction::Pending{AgentEndAction::sleepNow, kIdleNow + Seconds{42}};
    const IdleContent content = idleContent(input, english.format);
    ASSERT_TRUE(content.forcedActionBanner.has_value());
    EXPECT_EQ(content.forcedActionBanner->notice.title, "Going to sleep in 0:42");
}

TEST(DisplayRowTest, ShowsTheOptionItIsGiven) {
    const DisplayRow on = displayRow(true);
    EXPECT_EQ(on.systemImage, "display");
    EXPECT_EQ(on.title, "Keep Display On");
    EXPECT_TRUE(on.isOn);
    EXPECT_FALSE(displayRow(false).isOn);
}

} // namespace
} // namespace tarnel
