// The first-run steps on the model: which buttons each step offers as the login item and the
// closed-lid status change, and what pressing them does to the login item, the closed-lid
// controller and the step.
#include "FirstRunTestSupport.h"
#include "Onboarding/FirstRunAdapter.h"
#include "QtTestLoop.h"

#include <QMetaEnum>
#include <QVariantList>
#include <string>
#include <vector>

namespace tarnel::test {
namespace {

// Builds the adapter over the model prepared by FirstRunModelTest, with a finish callback that
// counts its calls in finishes.
class FirstRunAdapterTest : public FirstRunModelTest {
protected:
    void SetUp() override {
        FirstRunModelTest::SetUp();
        steps = std::make_unique<FirstRunAdapter>(*model, "Tarnel", [this] { ++finishes; });
    }

    // The buttons' actions by name; each button's action is the one its name says.
    std::vector<std::string> buttonActions() const {
        std::vector<std::string> actions;
        const QMetaEnum actionEnum = QMetaEnum::fromType<FirstRunView::Action>();
        for (const FirstRunButtonValue& button : steps->view().buttons) {
            // The name's first letter is uppercased to match the enum key, so "goToClosedLid" is
            // checked against "GoToClosedLid".
            QString key = button.actionName;
            key[0] = key[0].toUpper();
            EXPECT_EQ(actionEnum.valueToKey(button.action), key.toStdString());
            actions.push_back(button.actionName.toStdString());
        }
        return actions;
    }
    // The adapter computes again on a later turn of the loop after a value it read changed.
    bool settlesOn(const std::vector<std::string>& actions) {
        // Polls the Qt loop until the offered actions equal the expected list, because the adapter
        // only updates its view on a later turn.
        return runQtLoopUntil([&] { return buttonActions() == actions; });
    }

    std::unique_ptr<FirstRunAdapter> steps;
    // Counts calls to the finish callback; the tests expect at most one.
    int finishes = 0;
};

struct LoginStepCase {
    std::string name;
    bool registrationRefuses;
    // The action name pressed on the login step.
    const char* press;
    // Counts registration attempts on the fake, whether or not they are refused.
    int expectedRegistrations;
    bool expectedEnabled;
};

// Prints only the case name, so failures show which case ran.
void PrintTo(const LoginStepCase& step, std::ostream* out) {
    *out << step.name;
}

class FirstRunLoginStepTest : public FirstRunAdapterTest,
                              public ::testing::WithParamInterface<LoginStepCase> {};

TEST_P(FirstRunLoginStepTest, everyButtonMovesOnToTheClosedLidStepWhicheverWayTheLoginItemWent) {
    const LoginStepCase& step = GetParam();
    registration->refuses = step.registrationRefuses;
    ASSERT_EQ(buttonActions(),
              (std::vector<std::string>{"goToClosedLid", "enableLoginItemThenGoToClosedLid"}));

    steps->press(step.press);

    // stepIndex is zero-based, so index 1 is labelled "Step 2 of 2".
    EXPECT_EQ(steps->step(), FirstRunStep::closedLid);
    EXPECT_EQ(steps->view().stepIndex, 1);
    EXPECT_EQ(steps->view().stepLabel, "Step 2 of 2");
    EXPECT_EQ(registration->registrations, step.expectedRegistrations);
    EXPECT_EQ(model->loginItem().isEnabled(), step.expectedEnabled);
    // Entering the closed-lid step asks for a fresh status.
    EXPECT_EQ(closedLid->refreshes, 1);
    EXPECT_EQ(finishes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, FirstRunLoginStepTest,
    ::testing::Values(
        LoginStepCase{"notNow", false, "goToClosedLid", 0, false},
        LoginStepCase{"openAtLogin", false, "enableLoginItemThenGoToClosedLid", 1, true},
        LoginStepCase{"openAtLoginRefused", true, "enableLoginItemThenGoToClosedLid", 1, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(FirstRunAdapterTest, theFirstStepFollowsTheLoginItemTurnedOnElsewhere) {
    EXPECT_FALSE(steps->view().hasStatusLine);
    EXPECT_TRUE(steps->view().statusLine.isEmpty());
    // The status changes on the fake and the model refreshes. The adapter sees the change on a
    // later turn, so the test settles rather than reading at once.
    registration->current = LoginItemRegistration::Status::enabled;
    model->loginItem().refresh();
    ASSERT_TRUE(settlesOn({"goToClosedLid"}));
    EXPECT_TRUE(steps->view().hasStatusLine);
    EXPECT_EQ(steps->view().statusLine, "Opens at login");
    EXPECT_EQ(steps->view().stepLabel, "Step 1 of 2");
}

TEST_F(FirstRunAdapterTest, setUpWaitsOnTheStepUntilTheControllerPublishesTheApprovalAndThenReady) {
    steps->press("goToClosedLid");
    ASSERT_EQ(buttonActions(), (std::vector<std::string>{"finish", "installClosedLid"}));

    steps->press("installClosedLid");
    EXPECT_EQ(closedLid->installs, 1);
    EXPECT_EQ(steps->step(), FirstRunStep::closedLid);

    // Publishes the status as the controller would; the buttons change only once the loop runs.
    answer(HelperStatus::awaitingApproval());
    ASSERT_TRUE(settlesOn({"askApprovalAgain", "finish"}));
    EXPECT_TRUE(steps->view().hasInfoLine);
    EXPECT_EQ(steps->view().infoLine, "Waiting for your administrator password.");
    steps->press("askApprovalAgain");
    EXPECT_EQ(closedLid->approvalRequests, 1);

    answer(HelperStatus::ready());
    ASSERT_TRUE(settlesOn({"finish"}));
    EXPECT_TRUE(steps->view().hasStatusLine);
    EXPECT_EQ(steps->view().statusLine, "Component installed");
    EXPECT_FALSE(steps->view().hasInfoLine);
    EXPECT_TRUE(steps->view().infoLine.isEmpty());
    EXPECT_EQ(finishes, 0);
}

TEST_F(FirstRunAdapterTest, aPressTheCurrentStepDoesNotOfferDoesNothing) {
    // Buttons of a view drawn before the step or the status changed, pressed as the window
    // presses them and by name.
    steps->press(FirstRunView::Finish);
    steps->press(FirstRunView::InstallClosedLid);
    steps->press("finish");
    steps->press("installClosedLid");
    steps->press("noSuchAction");
    EXPECT_EQ(finishes, 0);
    EXPECT_EQ(closedLid->installs, 0);
    EXPECT_EQ(steps->step(), FirstRunStep::launchAtLogin);

    // Once on the closed-lid step, the login-step actions are no longer offered. askApprovalAgain
    // is offered only while approval is awaited, so nothing is counted here.
    steps->press("goToClosedLid");
    steps->press("enableLoginItemThenGoToClosedLid");
    EXPECT_EQ(registration->registrations, 0);
    steps->press("askApprovalAgain");
    EXPECT_EQ(closedLid->approvalRequests, 0);
}

TEST_F(FirstRunAdapterTest, finishingAnswersOnlyTheFirstPress) {
    steps->press("goToClosedLid");
    steps->press("finish");
    // The repeated finish and the install press come after finishing and are ignored.
    steps->press("finish");
    steps->press("installClosedLid");
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(steps->hasFinished());
    EXPECT_EQ(closedLid->installs, 0);
}

TEST_F(FirstRunAdapterTest, withoutAClosedLidControllerTheSetUpButtonsDoNothing) {
    // With an empty controller, entering the step triggers no refresh, but finish still works.
    model->setClosedLidController(std::shared_ptr<ClosedLidControlling>{});
    steps->press("goToClosedLid");
    steps->press("installClosedLid");
    EXPECT_EQ(closedLid->refreshes, 0);
    EXPECT_EQ(closedLid->installs, 0);
    EXPECT_EQ(steps->step(), FirstRunStep::closedLid);
    steps->press("finish");
    EXPECT_EQ(finishes, 1);
}

TEST_F(FirstRunAdapterTest, anUnsupportedComputerGetsTheExplanationAndOnlyDone) {
    // The status is published before the step is entered, so the closed-lid step opens directly on
    // the explanation.
    answer(HelperStatus::unsupported(ClosedLidUnsupportedReason::noBuiltInDisplay));
    steps->press("goToClosedLid");
    EXPECT_EQ(buttonActions(), std::vector<std::string>{"finish"});
    EXPECT_EQ(steps->view().message,
              "This computer has no built-in display, so closed-lid mode doesn't apply.");
    EXPECT_FALSE(steps->view().hasStatusLine);
}

} // namespace
} // namespace tarnel::test
