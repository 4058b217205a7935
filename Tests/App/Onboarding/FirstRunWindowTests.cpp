// The first-run window as the user meets it on its own X server: shown only at a first launch,
// its buttons clicked with the mouse and the Return key, and every way of closing it recording
// the end of onboarding once and opening the panel once, after the close.
#include "DesignSystem/DesignSystemObject.h"
#include "DesignSystem/DesignSystemQml.h"
#include "FirstRunTestSupport.h"
#include "Onboarding/FirstRunAdapter.h"
#include "Onboarding/FirstRunWindowController.h"
#include "QtTestLoop.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QTest>
#include <functional>

namespace tarnel::test {
namespace {

// An upper bound, not a delay: qWaitForWindowExposed returns as soon as the window is exposed, and
// gives up after 60000 ms.
constexpr int kExposeBoundMilliseconds = 60000;
// The x at which the current step rests once a step change has settled.
constexpr double kStepPadding = 32;
// How far right of its rest position the entering step starts when motion isn't reduced: 32 + 12 =
// 44 at the start of the change.
constexpr double kSlide = 12;

// Depth-first search by objectName, in child order, returning the first match at any depth. The
// parent itself is never compared, and the result is null when nothing matches.
QQuickItem* descendant(QQuickItem* parent, const QString& objectName) {
    for (QQuickItem* child : parent->childItems()) {
        if (child->objectName() == objectName) {
            return child;
        }
        if (QQuickItem* found = descendant(child, objectName)) {
            return found;
        }
    }
    return nullptr;
}

// Matches by the C++ class name through inherits(), so every Text element declared in QML is found
// at any depth without needing an object name.
void collectTexts(QQuickItem* parent, std::vector<QQuickItem*>& texts) {
    for (QQuickItem* child : parent->childItems()) {
        if (child->inherits("QQuickText")) {
            texts.push_back(child);
        }
        collectTexts(child, texts);
    }
}

// Public: the close cases of the table below drive it.
class FirstRunWindowTest : public FirstRunModelTest {
public:
    // The engine factory counts its calls and the panel callback counts openings. A test can
    // therefore prove that no engine was made and that the panel opened exactly once.
    void SetUp() override {
        FirstRunModelTest::SetUp();
        engine = std::make_unique<QQmlEngine>();
        controller = std::make_unique<FirstRunWindowController>(
            *model,
            [this]() -> QQmlEngine& {
                ++engineRequests;
                return *engine;
            },
            [this] { ++panelOpenings; }, "Tarnel", logger);
    }
    void TearDown() override {
        // The controller is released first, while the engine it obtained through the factory still
        // exists.
        controller.reset();
        engine.reset();
    }

    // Shows the window as a first launch does and waits until it is on screen.
    QQuickWindow* show() {
        // showIfNeeded leaves window() null when onboarding is already finished. show() reports
        // that case as a test failure and returns null, so callers can stop with ASSERT_NE.
        controller->showIfNeeded();
        QQuickWindow* window = controller->window();
        if (window == nullptr || !QTest::qWaitForWindowExposed(window, kExposeBoundMilliseconds)) {
            ADD_FAILURE() << "the first-run window was not shown";
            return nullptr;
        }
        return window;
    }
    QQuickItem* item(const QString& path) const {
        // path is a slash-separated chain of object names, each searched at any depth under the
        // previous match. For example, "stepDots/stepDot1" finds stepDot1 inside stepDots. One
        // miss makes the whole result null.
        QQuickItem* found = controller->window() ? controller->window()->contentItem() : nullptr;
        for (const QString& name : path.split('/')) {
            found = found ? descendant(found, name) : nullptr;
        }
        return found;
    }
    // The step shown once the change of step has played out.
    QQuickItem* settledStep() const {
        // While a step change plays out, the leaving step stays visible. Only when it exists and
        // is hidden is currentStep returned, so tests never read a step halfway through its
        // animation.
        QQuickItem* leaving = item("leavingStep");
        return leaving != nullptr && !leaving->isVisible() ? item("currentStep") : nullptr;
    }
    bool waitForButton(const QString& action) {
        // Buttons are named after their action plus "Button", for example "finishButton". This
        // keeps the loop running until the settled step holds that button.
        return runQtLoopUntil([&] {
            QQuickItem* step = settledStep();
            return step != nullptr && descendant(step, action + "Button") != nullptr;
        });
    }
    void click(const QString& action) {
        ASSERT_TRUE(waitForButton(action)) << action.toStdString();
        // Buttons made for a new status are placed when the next frame is prepared; a click before
        // that would land on whichever button still sits at the row's start.
        ASSERT_TRUE(waitForFrame(*controller->window()));
        // The click goes to the button's centre, mapped into window scene coordinates, which is
        // where QTest::mouseClick expects its point.
        QQuickItem* button = descendant(item("currentStep"), action + "Button");
        const QPoint centre =
            button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mouseClick(controller->window(), Qt::LeftButton, Qt::NoModifier, centre);
    }
    // The same press without the mouse: simulated input runs the event loop after delivering it,
    // which would hide whether the panel opens from inside the close or after it.
    void pressWithoutLoop(const QString& action) {
        ASSERT_TRUE(waitForButton(action)) << action.toStdString();
        QQuickItem* button = descendant(item("currentStep"), action + "Button");
        // Emitting clicked directly runs the button's handlers synchronously, with no turn of the
        // event loop, so anything the press queues is still pending when this returns.
        ASSERT_TRUE(QMetaObject::invokeMethod(button, "clicked"));
    }
    void returnWithoutLoop() {
        // sendEvent delivers both key events synchronously and runs no event loop afterwards,
        // unlike QTest::keyClick.
        QKeyEvent press{QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier};
        QKeyEvent release{QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier};
        QCoreApplication::sendEvent(controller->window(), &press);
        QCoreApplication::sendEvent(controller->window(), &release);
    }
    // Keys go to the item with active focus, which the window has only once the X server has
    // made it the active window; on a loaded machine that comes well after it is first drawn.
    bool waitForKeyboardFocus() {
        QQuickWindow* window = controller->window();
        // Both conditions are needed: the window must be active, and some item in it must hold
        // active focus.
        return runQtLoopUntil(
            [&] { return window->isActive() && window->activeFocusItem() != nullptr; });
    }
    QString shownTitle() const {
        QQuickItem* step = settledStep();
        QQuickItem* title = step ? descendant(step, "stepTitle") : nullptr;
        // Returns an empty string when no step has settled or it has no stepTitle, so a comparison
        // fails cleanly instead of dereferencing null.
        return title ? title->property("text").toString() : QString{};
    }
    // Lets the queued opening of the panel and the window's release happen.
    void letTheCloseFinish() {
        // First the queued panel opening is waited for. Then DeferredDelete events are flushed so
        // objects released with deleteLater are really destroyed, and finally whatever that
        // destruction posted is processed.
        ASSERT_TRUE(runQtLoopUntil([&] { return panelOpenings > 0; }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<FirstRunWindowController> controller;
    // engineRequests counts calls into the engine factory, and panelOpenings counts calls to the
    // panel callback.
    int engineRequests = 0;
    int panelOpenings = 0;
};

TEST_F(FirstRunWindowTest, aFinishedOnboardingShowsNothingAndMakesNoEngine) {
    // The preference is stored before showIfNeeded, so the controller finds onboarding finished
    // and never asks for an engine.
    defaults->setValue("didFinishOnboarding", true);
    controller->showIfNeeded();
    EXPECT_EQ(controller->window(), nullptr);
    EXPECT_EQ(engineRequests, 0);
    EXPECT_EQ(panelOpenings, 0);
}

TEST_F(FirstRunWindowTest, aFirstLaunchShowsTheWelcomeWindowCentredAtItsFixedSize) {
    // The width is fixed at 460, the height is at least 390, and the minimum and maximum both
    // equal the size, so the window cannot be resized. Its centre must lie within one pixel of the
    // centre of the screen's available area. The wide (20) accent-coloured first dot marks step 1.
    QQuickWindow* window = show();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), "Welcome to Tarnel");
    EXPECT_EQ(window->width(), 460);
    EXPECT_GE(window->height(), 390);
    EXPECT_EQ(window->minimumSize(), window->size());
    EXPECT_EQ(window->maximumSize(), window->size());
    EXPECT_FALSE(window->flags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window->flags() & Qt::WindowCloseButtonHint);
    const QRect area = window->screen()->availableGeometry();
    EXPECT_NEAR(window->x() + window->width() / 2, area.center().x(), 1);
    EXPECT_NEAR(window->y() + window->height() / 2, area.center().y(), 1);
    EXPECT_EQ(shownTitle(), "Open at login");
    EXPECT_EQ(item("stepDots/stepDot0")->width(), 20);
    EXPECT_EQ(item("stepDots/stepDot1")->width(), 6);
    const PaletteTokens& palette = *designSystemOf(*engine)->palette();
    EXPECT_EQ(item("stepDots/stepDot0")->property("color").value<QColor>(), palette.accent());
    EXPECT_EQ(item("stepDots/stepDot1")->property("color").value<QColor>(),
              palette.surfaceControlHover());
    EXPECT_EQ(item("stepDots")->property("label").toString(), "Step 1 of 2");
}

TEST_F(FirstRunWindowTest, theButtonsDoWhatTheySayAndARefusedLoginItemStillMovesOn) {
    // Even when registration is refused, the enable button still advances to the second step. It
    // counts one registration attempt and leaves the login item disabled.
    registration->refuses = true;
    ASSERT_NE(show(), nullptr);
    click("enableLoginItemThenGoToClosedLid");
    ASSERT_TRUE(waitForButton("installClosedLid"));
    EXPECT_EQ(shownTitle(), "Closed-lid mode (optional)");
    EXPECT_EQ(registration->registrations, 1);
    EXPECT_FALSE(model->loginItem().isEnabled());
    // The dot's width animates, so the test waits for 20 rather than reading it at once.
    EXPECT_TRUE(runQtLoopUntil([&] { return item("stepDots/stepDot1")->width() == 20; }));
    EXPECT_EQ(item("stepDots")->property("label").toString(), "Step 2 of 2");

    click("installClosedLid");
    EXPECT_EQ(closedLid->installs, 1);
    // The helper answering awaitingApproval changes the step's buttons to askApprovalAgain. The
    // window stays open and nothing is written as finished.
    answer(HelperStatus::awaitingApproval());
    click("askApprovalAgain");
    EXPECT_EQ(closedLid->approvalRequests, 1);
    EXPECT_TRUE(item("currentStep/infoLine")->isVisible());
    EXPECT_TRUE(controller->isVisible());
    EXPECT_EQ(onboardingWrites(), 0);
}

TEST_F(FirstRunWindowTest, anEnabledLoginItemShowsItsStatusLineAndOnlyContinue) {
    // The registration is set to enabled and refreshed before show, so the first step opens
    // already in the login-on state.
    registration->current = LoginItemRegistration::Status::enabled;
    model->loginItem().refresh();
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(waitForButton("goToClosedLid"));
    EXPECT_TRUE(item("currentStep/statusLine")->isVisible());
    EXPECT_EQ(item("currentStep/statusLine/statusLineText")->property("text").toString(),
              "Opens at login");
    EXPECT_EQ(descendant(item("currentStep"), "enableLoginItemThenGoToClosedLidButton"), nullptr);
}

TEST_F(FirstRunWindowTest, returnPressesTheStepsPrimaryButton) {
    QQuickWindow* window = show();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitForButton("enableLoginItemThenGoToClosedLid"));
    // Return goes to the item with active focus. Focus is awaited again on the second step, whose
    // buttons are newly made.
    ASSERT_TRUE(waitForKeyboardFocus());
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(registration->registrations, 1);
    ASSERT_TRUE(waitForButton("installClosedLid"));
    ASSERT_TRUE(waitForKeyboardFocus());
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(closedLid->installs, 1);
}

TEST_F(FirstRunWindowTest, everyTextOfBothStepsIsPlainText) {
    ASSERT_NE(show(), nullptr);
    // Answering awaitingApproval before the change means the second step is checked in its waiting
    // state, with its info line present.
    answer(HelperStatus::awaitingApproval());
    const auto expectPlain = [&](const char* step) {
        std::vector<QQuickItem*> texts;
        collectTexts(controller->window()->contentItem(), texts);
        ASSERT_FALSE(texts.empty());
        for (QQuickItem* text : texts) {
            EXPECT_EQ(text->property("textFormat").toInt(), Qt::PlainText)
                << text->objectName().toStdString() << " on the " << step << " step";
        }
    };
    expectPlain("first");
    click("goToClosedLid");
    ASSERT_TRUE(waitForButton("askApprovalAgain"));
    expectPlain("second");
}

// enteringOffset is the extra x the entering step has at the very start of the change: kSlide when
// sliding, and 0 under reduced motion, where it only fades.
struct SlideCase {
    std::string name;
    bool reduceMotion;
    double enteringOffset;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const SlideCase& slide, std::ostream* out) {
    *out << slide.name;
}

class FirstRunStepChangeTest : public FirstRunWindowTest,
                               public ::testing::WithParamInterface<SlideCase> {};

TEST_P(FirstRunStepChangeTest, theNewStepSlidesInFromTheRightUnlessMotionIsReduced) {
    // Reduced motion is set on the engine's design system before the window is built, so the first
    // change already uses it.
    designSystemOf(*engine)->setReduceMotion(GetParam().reduceMotion);
    ASSERT_NE(show(), nullptr);
    // Without the loop running, the change is seen exactly at its start.
    pressWithoutLoop("goToClosedLid");
    // The change has just begun: the old step is still drawn and the new one at its start.
    EXPECT_TRUE(item("leavingStep")->isVisible());
    EXPECT_LT(item("currentStep")->opacity(), 1);
    // For example, 32 + 12 = 44 in the sliding case and 32 under reduced motion. Opacity below 1
    // shows that the fade has started in both cases.
    EXPECT_DOUBLE_EQ(item("currentStep")->x(), kStepPadding + GetParam().enteringOffset);
    ASSERT_TRUE(waitForButton("installClosedLid"));
    // Once settled, both cases rest at x 32 with full opacity.
    EXPECT_DOUBLE_EQ(item("currentStep")->x(), kStepPadding);
    EXPECT_DOUBLE_EQ(item("currentStep")->opacity(), 1);
}

INSTANTIATE_TEST_SUITE_P(Motion, FirstRunStepChangeTest,
                         ::testing::Values(SlideCase{"slides", false, kSlide},
                                           SlideCase{"fadesUnderReduceMotion", true, 0}),
                         [](const auto& info) { return info.param.name; });

// How the window goes away; each way must record the end of onboarding and open the panel once.
struct CloseCase {
    std::string name;
    // Drives one way of closing. It receives the fixture so it can click, press and answer the
    // helper.
    std::function<void(FirstRunWindowTest&)> close;
};

void PrintTo(const CloseCase& way, std::ostream* out) {
    *out << way.name;
}

class FirstRunCloseTest : public FirstRunWindowTest,
                          public ::testing::WithParamInterface<CloseCase> {};

// Across every way of closing, the end of onboarding is written once and synchronously, while the
// panel opens only on a later turn of the loop. After that, the window and the steps adapter are
// released, and a later showIfNeeded shows nothing.
TEST_P(FirstRunCloseTest, recordsTheEndOnceAndOpensThePanelOnceAfterTheClose) {
    ASSERT_NE(show(), nullptr);
    ASSERT_TRUE(waitForButton("goToClosedLid"));
    GetParam().close(*this);
    // The closers use ASSERT, which returns only from the lambda. This check stops the test
    // itself.
    if (HasFatalFailure()) {
        return;
    }
    // The panel opens on a later turn, not from inside the close.
    EXPECT_EQ(panelOpenings, 0);
    EXPECT_EQ(onboardingWrites(), 1);
    EXPECT_TRUE(model->didFinishOnboarding());
    letTheCloseFinish();
    // Anything still in flight lands after the window is gone.
    answer(HelperStatus::ready());
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panelOpenings, 1);
    EXPECT_EQ(onboardingWrites(), 1);
    EXPECT_EQ(controller->window(), nullptr);
    EXPECT_EQ(controller->steps(), nullptr);

    // didFinishOnboarding is now true, so no new window is made.
    controller->showIfNeeded();
    EXPECT_EQ(controller->window(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, FirstRunCloseTest,
                         ::testing::Values(CloseCase{"closeButtonOnTheFirstStep",
                                                     [](FirstRunWindowTest& test) {
                                                         // close() on the window stands in for the title
                                                         // bar's close button.
                                                         test.controller->window()->close();
                                                     }},
                                           CloseCase{"doneOnTheLastStep",
                                                     [](FirstRunWindowTest& test) {
                                                         // Answering ready first means the last step offers
                                                         // only finish, as in the step table.
                                                         test.answer(HelperStatus::ready());
                                                         test.click("goToClosedLid");
                                                         test.pressWithoutLoop("finish");
                                                     }},
                                           CloseCase{"laterThenClosedAgain",
                                                     [](FirstRunWindowTest& test) {
                                                         // QPointer becomes null once its object is deleted.
                                                         // The second close and the late press happen only if
                                                         // the window or adapter still exists, and neither
                                                         // may count twice.
                                                         const QPointer<QQuickWindow> window =
                                                             test.controller->window();
                                                         const QPointer<FirstRunAdapter> steps =
                                                             test.controller->steps();
                                                         test.click("goToClosedLid");
                                                         test.pressWithoutLoop("finish");
                                                         if (window) {
                                                             window->close();
                                                         }
                                                         if (steps) {
                                                             steps->press("finish");
                                                         }
                                                     }},
                                           CloseCase{"closeButtonWhileSetUpIsInFlight",
                                                     [](FirstRunWindowTest& test) {
                                                         // No answer is given after the install click, so
                                                         // setup is still pending when the window is closed.
                                                         test.click("goToClosedLid");
                                                         test.click("installClosedLid");
                                                         ASSERT_EQ(test.closedLid->installs, 1);
                                                         test.controller->window()->close();
                                                     }},
                                           CloseCase{"closeButtonThenALateDone",
                                                     [](FirstRunWindowTest& test) {
                                                         test.click("goToClosedLid");
                                                         // With no answer, the step is notConfigured, which
                                                         // offers finish alongside installClosedLid.
                                                         ASSERT_TRUE(test.waitForButton("finish"));
                                                         const QPointer<FirstRunAdapter> steps =
                                                             test.controller->steps();
                                                         test.controller->window()->close();
                                                         if (steps) {
                                                             steps->press("finish");
                                                         }
                                                     }},
                                           CloseCase{"returnOnTheLastStep",
                                                     [](FirstRunWindowTest& test) {
                                                         // After ready, finish is the step's only button and
                                                         // therefore its primary one, which Return presses.
                                                         test.answer(HelperStatus::ready());
                                                         test.click("goToClosedLid");
                                                         ASSERT_TRUE(test.waitForButton("finish"));
                                                         ASSERT_TRUE(test.waitForKeyboardFocus());
                                                         test.returnWithoutLoop();
                                                     }}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tarnel::test
