/*
 * Checks the pure content functions of the first-run steps, with no window involved. closedLidStep
 * is run over a table of closed-lid statuses, and each result's button actions, default button and
 * optional status and info lines are compared with the table. launchAtLoginStep is checked with
 * the login item off and on. The text helpers are compared with their exact English wording. The
 * application name is passed in each time, so the expected strings show where it is substituted
 * and where it is not.
 */
#include "Onboarding/FirstRunSteps.h"
#include "Texts/FirstRun.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarnel {
namespace {

// One row of the status table. name becomes the test's suffix, actions is the expected order of
// the buttons, showsInstalled expects a statusLine and showsWaiting expects an infoLine.
struct ClosedLidCase {
    std::string name;
    ClosedLidStatus status;
    std::vector<FirstRunAction> actions;
    bool showsInstalled;
    bool showsWaiting;
};

class FirstRunClosedLidStepTest : public ::testing::TestWithParam<ClosedLidCase> {};

TEST_P(FirstRunClosedLidStepTest, offersTheButtonsAndLinesOfItsStatus) {
    // The button actions are collected in order, so a swapped pair fails the comparison just as a
    // missing button does.
    const auto content = closedLidStep(GetParam().status, "Tarnel");
    std::vector<FirstRunAction> actions;
    for (const auto& button : content.buttons) {
        actions.push_back(button.action);
    }
    EXPECT_EQ(actions, GetParam().actions);
    // The last button is the default one.
    EXPECT_TRUE(content.buttons.back().isPrimary);
    // Per the table, blocked, ready and canCloseLid carry a status line, and only awaitingApproval
    // carries an info line.
    EXPECT_EQ(content.statusLine.has_value(), GetParam().showsInstalled);
    EXPECT_EQ(content.infoLine.has_value(), GetParam().showsWaiting);
}

using A = FirstRunAction;
// The order of actions matters. notConfigured puts finish first and installClosedLid last, so
// installing is the default, while awaitingApproval keeps finish last and therefore default. The
// lambda names each instance after its case, for example
// Statuses/FirstRunClosedLidStepTest.offersTheButtonsAndLinesOfItsStatus/awaitingApproval.
INSTANTIATE_TEST_SUITE_P(
    Statuses, FirstRunClosedLidStepTest,
    ::testing::Values(
        ClosedLidCase{"notConfigured",
                      ClosedLidStatus::notConfigured(),
                      {A::finish, A::installClosedLid},
                      false,
                      false},
        ClosedLidCase{"awaitingApproval",
                      ClosedLidStatus::awaitingApproval(),
                      {A::askApprovalAgain, A::finish},
                      false,
                      true},
        ClosedLidCase{"noBuiltInDisplay",
                      ClosedLidStatus::unsupported(ClosedLidUnsupportedReason::noBuiltInDisplay),
                      {A::finish},
                      false,
                      false},
        ClosedLidCase{"helperFailed", ClosedLidStatus::helperFailed(), {A::finish}, false, false},
        ClosedLidCase{"blocked",
                      ClosedLidStatus::blocked(ClosedLidBlocker::tooHot()),
                      {A::finish},
                      true,
                      false},
        ClosedLidCase{"ready", ClosedLidStatus::ready(), {A::finish}, true, false},
        ClosedLidCase{"canCloseLid", ClosedLidStatus::canCloseLid(), {A::finish}, true, false}),
    [](const ::testing::TestParamInfo<ClosedLidCase>& info) { return info.param.name; });

// With the login item off there are two buttons, the second being enable-then-continue, and no
// status line. Once it is on, a single plain continue button remains, and the "Opens at login"
// line replaces the offer.
TEST(FirstRunLaunchAtLoginStepTest, offersToEnableUntilTheLoginItemIsOn) {
    const auto off = launchAtLoginStep(false, "Tarnel");
    ASSERT_EQ(off.buttons.size(), 2u);
    EXPECT_EQ(off.buttons[1].action, FirstRunAction::enableLoginItemThenGoToClosedLid);
    EXPECT_FALSE(off.statusLine.has_value());

    const auto on = launchAtLoginStep(true, "Tarnel");
    ASSERT_EQ(on.buttons.size(), 1u);
    EXPECT_EQ(on.buttons[0].action, FirstRunAction::goToClosedLid);
    EXPECT_EQ(on.statusLine, "Opens at login");
    EXPECT_EQ(on.message, "Tarnel opens quietly in the tray each time you start your computer. "
                          "No session starts on its own.");
}

// None of the three unsupported-reason messages contains the application name, even though
// "Tarnel" is passed in.
TEST(FirstRunTextsTest, nameTheApplicationAndTheStep) {
    EXPECT_EQ(texts::welcomeTitle("Tarnel"), "Welcome to Tarnel");
    EXPECT_EQ(firstRunStepLabel(FirstRunStep::closedLid), "Step 2 of 2");
    EXPECT_EQ(
        closedLidMessage(ClosedLidStatus::unsupported(ClosedLidUnsupportedReason::noBuiltInDisplay),
                         "Tarnel"),
        "This computer has no built-in display, so closed-lid mode doesn't apply.");
    EXPECT_EQ(
        closedLidMessage(ClosedLidStatus::unsupported(ClosedLidUnsupportedReason::noServiceManager),
                         "Tarnel"),
        "Closed-lid mode needs systemd, which isn't running on this computer.");
    EXPECT_EQ(
        closedLidMessage(ClosedLidStatus::unsupported(ClosedLidUnsupportedReason::unsignedBuild),
                         "Tarnel"),
        "Closed-lid mode needs the installed copy of the app. Install it with cmake --install "
        "(prefix /usr) and start it from there.");
}

} // namespace
} // namespace tarnel
