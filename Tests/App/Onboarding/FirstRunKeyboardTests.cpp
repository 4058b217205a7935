// The first-run window driven from the keyboard alone, with keys typed through XTEST on its own X
// server: Tab and Shift+Tab reach the step's buttons in reading order, the focus shows as the
// design system's ring, Space and Return press the focused button, and each step opens with the
// keyboard on its primary button, which reads the step to a screen reader.
#include "AccessibleFocusLog.h"
#include "CaseName.h"
#include "DesignSystem/DesignSystemObject.h"
#include "DesignSystem/DesignSystemQml.h"
#include "FirstRunTestSupport.h"
#include "KeyboardFocusWalk.h"
#include "Onboarding/FirstRunWindowController.h"
#include "QtTestLoop.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <functional>
#include <string>
#include <vector>

namespace tarnel::test {
namespace {

const std::string kNotNow = "stepActions/goToClosedLidButton";
const std::string kOpenAtLogin = "stepActions/enableLoginItemThenGoToClosedLidButton";
const std::string kLater = "stepActions/finishButton";
const std::string kSetUp = "stepActions/installClosedLidButton";
const std::string kDone = "stepActions/finishButton";

class FirstRunKeyboardTest : public FirstRunModelTest {
public:
    void SetUp() override {
        FirstRunModelTest::SetUp();
        engine = std::make_unique<QQmlEngine>();
        // Still pictures: the ring is looked for among the pixels that changed.
        designSystemOf(*engine)->setReduceMotion(true);
        controller = std::make_unique<FirstRunWindowController>(
            *model, [this]() -> QQmlEngine& { return *engine; }, [] {}, "Tarnel", logger);
    }
    void TearDown() override {
        walk.reset();
        controller.reset();
        engine.reset();
    }

    // Shows the window as a first launch does and waits until the X server gives it the keyboard.
    void show() {
        controller->showIfNeeded();
        QQuickWindow* window = controller->window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(runQtLoopUntil(
            [window] { return window->isActive() && window->activeFocusItem() != nullptr; }));
        ASSERT_TRUE(waitForFrame(*window));
        walk = std::make_unique<KeyboardFocusWalk>(*window);
    }
    // The step shown once the change of step has played out.
    bool onStep(int index) {
        return runQtLoopUntil([&] {
            QQuickItem* root = controller->window()->contentItem();
            QQuickItem* leaving = findItem(root, "leavingStep");
            QQuickItem* dots = findItem(root, "stepDots");
            return leaving != nullptr && !leaving->isVisible() && dots != nullptr &&
                   dots->property("current").toInt() == index;
        });
    }

    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<FirstRunWindowController> controller;
    std::unique_ptr<KeyboardFocusWalk> walk;
};

using FirstRunSetup = std::function<void(FirstRunKeyboardTest&)>;

void firstLaunch(FirstRunKeyboardTest&) {}

void loginItemEnabled(FirstRunKeyboardTest& t) {
    t.registration->current = LoginItemRegistration::Status::enabled;
    t.model->loginItem().refresh();
}

// Past the first step by its mouse-free button.
void onTheClosedLidStep(FirstRunKeyboardTest& t) {
    t.show();
    ASSERT_TRUE(t.walk->tabTo(kNotNow));
    ASSERT_TRUE(t.walk->tap(XKey::space));
    ASSERT_TRUE(t.onStep(1));
}

struct FirstRunOrderCase {
    std::string name;
    FirstRunSetup setup;
    // The buttons Tab reaches in order, from the first, back to it.
    std::vector<std::string> order;
};
TARNEL_PRINTS_CASE_NAME(FirstRunOrderCase)

class FirstRunTabOrderTest : public FirstRunKeyboardTest,
                             public ::testing::WithParamInterface<FirstRunOrderCase> {};

TEST_P(FirstRunTabOrderTest, tabReachesTheStepsButtonsInReadingOrderAndShowsTheRing) {
    const FirstRunOrderCase& c = GetParam();
    c.setup(*this);
    if (!walk) {
        show();
    }
    const QImage unfocused = walk->grab();
    std::vector<std::string> order = c.order;
    order.push_back(c.order.front());

    const auto stops = walk->tabs(order.size(), &unfocused);
    EXPECT_EQ(stops.reached, order);
    EXPECT_EQ(stops.wrongRings, std::vector<std::string>{});
    EXPECT_EQ(walk->cycle(true), std::vector<std::string>(c.order.rbegin(), c.order.rend()));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FirstRunTabOrderTest,
    ::testing::Values(FirstRunOrderCase{"openAtLogin", firstLaunch, {kNotNow, kOpenAtLogin}},
                      FirstRunOrderCase{"openAtLoginAlreadyOn",
                                        loginItemEnabled,
                                        // "Continue" moves on as "Not Now" does.
                                        {kNotNow}},
                      FirstRunOrderCase{"closedLid", onTheClosedLidStep, {kLater, kSetUp}}),
    byName<FirstRunOrderCase>);

TEST_F(FirstRunKeyboardTest, spacePressesTheFocusedButton) {
    show();
    ASSERT_TRUE(walk->tabTo(kNotNow));
    ASSERT_TRUE(walk->tap(XKey::space));
    ASSERT_TRUE(onStep(1));
    EXPECT_EQ(registration->registrations, 0);
}

// Return presses the focused button, as Space does; the window opens on the primary one.
TEST_F(FirstRunKeyboardTest, returnPressesTheFocusedButton) {
    show();
    ASSERT_TRUE(walk->tabTo(kNotNow));
    ASSERT_TRUE(walk->tap(XKey::returnKey));
    ASSERT_TRUE(onStep(1));
    EXPECT_EQ(registration->registrations, 0);
}

TEST_F(FirstRunKeyboardTest, returnAtTheOpeningPressesThePrimaryButton) {
    show();
    ASSERT_TRUE(walk->tap(XKey::returnKey));
    ASSERT_TRUE(onStep(1));
    EXPECT_EQ(registration->registrations, 1);
}

// A screen reader speaks the element that takes the keyboard: each step comes with it on its
// primary button, which reads the step, and so does a step whose status changes its buttons.
TEST_F(FirstRunKeyboardTest, eachStepComesWithTheKeyboardOnItsPrimaryButtonReadingTheStep) {
    const AccessibleFocusLog log;
    show();
    EXPECT_EQ(walk->focusName(), kOpenAtLogin);
    EXPECT_EQ(describe({focusedElement(*controller->window())}),
              "enableLoginItemThenGoToClosedLidButton \"Open at Login\" (Step 1 of 2. Open at "
              "login. Tarnel opens quietly in the tray each time you start your computer. No "
              "session starts on its own.)");
    QAccessibleInterface* dots = QAccessible::queryAccessibleInterface(
        findItem(controller->window()->contentItem(), "stepDots"));
    ASSERT_NE(dots, nullptr);
    EXPECT_EQ(dots->text(QAccessible::Name), "Step 1 of 2");

    ASSERT_TRUE(walk->tap(XKey::space));
    ASSERT_TRUE(onStep(1));
    const std::string closedLidStep =
        "Step 2 of 2. Closed-lid mode (optional). To stay awake with the lid closed, Tarnel "
        "installs a small system component. Your system asks for an administrator password once: "
        "it changes your sleep setting during a session and puts it back on its own afterwards.";
    EXPECT_EQ(walk->focusName(), kSetUp);
    EXPECT_EQ(describe({log.focused().back()}),
              "installClosedLidButton \"Set Up\u2026\" (" + closedLidStep + ")");
    EXPECT_EQ(dots->text(QAccessible::Name), "Step 2 of 2");

    ASSERT_TRUE(walk->tap(XKey::space));
    ASSERT_EQ(closedLid->installs, 1);
    answer(HelperStatus::awaitingApproval());
    EXPECT_TRUE(runQtLoopUntil([&] { return walk->focusName() == kDone; }));
    EXPECT_EQ(describe({log.focused().back()}), "finishButton \"Done\" (" + closedLidStep +
                                                    " Waiting for your administrator password.)");
    EXPECT_EQ(describe(log.hidden()), "");
}

} // namespace
} // namespace tarnel::test
