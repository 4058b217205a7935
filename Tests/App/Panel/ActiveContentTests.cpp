/*
 * Checks activeContent, which turns an optional running session, whether it may be extended, and
 * whether the machine runs hot into the panel's active content. A table fixes the extend button
 * and the agent content for each kind of plan and for no session. A separate test fixes the heat
 * notice's icon, wording and tint, and that it cannot be dismissed.
 */
#include "CaseName.h"
#include "Panel/Views/ActiveContent.h"
#include "PanelTestSupport.h"
#include "TestDates.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tarnel {
namespace {

using test::runningSession;
using test::utcDate;

// A fixed UTC start shared by every case, so each end time is a plain offset from it.
const Date kStart = utcDate(2026, 5, 4, 9);

// session is empty for the idle case. extendButton is empty where no button is expected, and
// agentContent tells whether agent content replaces it.
struct ActiveCase {
    const char* name;
    std::optional<ActiveSession> session;
    bool canExtend;
    std::optional<ExtendButton> extendButton;
    bool agentContent;
};

// Lets gtest print a case by its name.
TARNEL_PRINTS_CASE_NAME(ActiveCase)

class ActiveContentTest : public ::testing::TestWithParam<ActiveCase> {};

TEST_P(ActiveContentTest, ExtensionButtonAndAgentContent) {
    // The third input, running hot, is false here, so no case may show a heat notice.
    const ActiveContent content =
        activeContent(ActiveContentInput{GetParam().session, GetParam().canExtend, false});
    EXPECT_EQ(content.extendButton, GetParam().extendButton);
    EXPECT_EQ(content.showsAgentContent, GetParam().agentContent);
    EXPECT_FALSE(content.heatNotice.has_value());
}

// Label, enabled flag and the reason shown when disabled; the enabled button has an empty reason.
const ExtendButton kEnabled{"+15 min", true, ""};
const ExtendButton kAtTheLimit{"+15 min", false, "Sessions are limited to 24 hours."};

// Until 9:00 starting at 9:00 ends 86400 s later, which is the full 24 hours, so the button is
// there but disabled with the limit reason. Unlimited has no end and no button. The agent plan
// shows agent content and no button even though canExtend is true.
INSTANTIATE_TEST_SUITE_P(
    Sessions, ActiveContentTest,
    ::testing::Values(ActiveCase{"TimerCanExtend",
                                 runningSession(SessionPlan::timer(Seconds{60}), kStart,
                                                kStart + Seconds{60}),
                                 true, kEnabled, false},
                      ActiveCase{"UntilAtTheDayLimit",
                                 runningSession(SessionPlan::until(TimeOfDay{9, 0}), kStart,
                                                kStart + Seconds{86'400}),
                                 false, kAtTheLimit, false},
                      ActiveCase{"UnlimitedHasNoButton",
                                 runningSession(SessionPlan::unlimited(), kStart, std::nullopt),
                                 false, std::nullopt, false},
                      ActiveCase{"AgentShowsAgentContent",
                                 runningSession(SessionPlan::agent(Seconds{3600}), kStart,
                                                kStart + Seconds{3600}),
                                 true, std::nullopt, true},
                      ActiveCase{"Idle", std::nullopt, true, std::nullopt, false}),
    [](const ::testing::TestParamInfo<ActiveCase>& info) { return info.param.name; });

TEST(HeatNoticeTest, RunningHotShowsANoticeThatCannotBeDismissed) {
    // An unlimited session with running hot set to true.
    const ActiveContent content = activeContent(ActiveContentInput{
        runningSession(SessionPlan::unlimited(), kStart, std::nullopt), false, true});
    ASSERT_TRUE(content.heatNotice.has_value());
    EXPECT_EQ(content.heatNotice->content,
              (NoticeCardContent{"thermometer.high", "Your computer is running hot",
                                 "The session continues. Make sure it has room to breathe.",
                                 Tint::statusWarning}));
    EXPECT_FALSE(content.heatNotice->isDismissible);
    // A notice that cannot be dismissed carries an empty dismiss label.
    EXPECT_EQ(content.heatNotice->dismissLabel, "");
}

} // namespace
} // namespace tarnel
