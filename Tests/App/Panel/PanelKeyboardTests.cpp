// The panel driven from the keyboard alone, with keys typed through XTEST on its own X server: Tab
// and Shift+Tab reach every control in reading order and nothing hidden, the focus shows as the
// design system's ring around the focused control only when the keyboard moved it there, and
// Space, Return and Escape act as their roles say.
#include "AccessibleFocusLog.h"
#include "CaseName.h"
#include "DesignSystem/DesignSystemObject.h"
#include "DesignSystem/DesignSystemQml.h"
#include "FakeMonitors.h"
#include "KeyboardFocusWalk.h"
#include "Model/AppModel.h"
#include "Panel/PanelController.h"
#include "PanelFixture.h"
#include "QtTestLoop.h"
#include "QuickTestSupport.h"
#include "Session/DurationSteps.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tarnel::test {
namespace {

const std::string kPrimary = "panelContent/primaryButton";
const std::string kGear = "header/settingsButton";
const std::string kSetUp = "toggleDetail/closedLidButton";
const std::string kKeepDisplayOn = "displayRow/toggleSwitch";
// The value the stepper changes: one element, stepped by Up and Down; its halves are the
// pointer's.
const std::string kSetting = "sessionHero/heroSetting";
const std::string kClock = "sessionHero/heroClock";

std::string segment(int index) {
    return "modePicker/segment_" + std::to_string(index);
}

class PanelKeyboardTest : public PanelFixture {
public:
    void SetUp() override {
        PanelFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Still pictures: the ring is looked for among the pixels that changed.
        designSystemOf(*engine)->setReduceMotion(true);
    }
    void TearDown() override {
        walk.reset();
        PanelFixture::TearDown();
    }

    // Opens the panel as the tray does and waits until the X server gives it the keyboard.
    void open() {
        PanelFixture::open();
        if (HasFatalFailure()) {
            return;
        }
        waitForKeyboardFocus();
        ASSERT_TRUE(waitForFrame(window()));
        if (!walk) {
            walk = std::make_unique<KeyboardFocusWalk>(window());
        }
    }

    std::unique_ptr<KeyboardFocusWalk> walk;
};

using PanelSetup = std::function<void(PanelKeyboardTest&)>;

void asOpened(PanelKeyboardTest&) {}

void unlimitedMode(PanelKeyboardTest& t) {
    t.model->modifyPreferences([](SessionPreferences& p) { p.mode = SessionMode::unlimited; });
}

void untilMode(PanelKeyboardTest& t) {
    t.model->modifyPreferences([](SessionPreferences& p) { p.mode = SessionMode::until; });
}

void runningTimer(PanelKeyboardTest& t) {
    t.model->start();
    ASSERT_TRUE(t.model->isActive());
}

void timerOneStepAboveItsShortest(PanelKeyboardTest& t) {
    t.model->modifyPreferences(
        [](SessionPreferences& p) { p.timerDuration = DurationSteps::values().at(1); });
}

void pendingForcedAction(PanelKeyboardTest& t) {
    t.model->forcedEndAction().schedule(AgentEndAction::sleepNow, t.model->now());
}

// Unplugging ends a session that requires the charger, which leaves a banner saying so; plugged in
// again, a session may start.
void sessionEndedByTheCharger(PanelKeyboardTest& t) {
    t.model->start();
    ASSERT_TRUE(t.model->isActive());
    t.power->change(PowerSnapshot{false, 80});
    ASSERT_FALSE(t.model->isActive());
    t.power->change(PowerSnapshot{true, 80});
    ASSERT_TRUE(t.model->visibleGuardrailEnd().has_value());
}

struct PanelOrderCase {
    std::string name;
    PanelSetup setup;
    // The items Tab reaches from the primary action, which holds the focus at the opening, in
    // order and back to it.
    std::vector<std::string> order;
    // Compared with the panel as it opened: nothing on it moves by itself (no running clock).
    bool stillPicture;
};
TARNEL_PRINTS_CASE_NAME(PanelOrderCase)

class PanelTabOrderTest : public PanelKeyboardTest,
                          public ::testing::WithParamInterface<PanelOrderCase> {};

TEST_P(PanelTabOrderTest, tabReachesEveryControlInReadingOrderAndShowsTheRingAroundIt) {
    const PanelOrderCase& c = GetParam();
    c.setup(*this);
    open();
    ASSERT_EQ(walk->focusName(), kPrimary);
    const QImage unfocused = walk->grab();

    const auto stops = walk->tabs(c.order.size(), c.stillPicture ? &unfocused : nullptr);
    EXPECT_EQ(stops.reached, c.order);
    EXPECT_EQ(stops.wrongRings, std::vector<std::string>{});

    std::vector<std::string> back(c.order.rbegin() + 1, c.order.rend());
    back.push_back(kPrimary);
    EXPECT_EQ(walk->cycle(true), back);
}

INSTANTIATE_TEST_SUITE_P(
    PanelStates, PanelTabOrderTest,
    // The mode picker is one stop, its selected segment.
    ::testing::Values(PanelOrderCase{"idleTimer",
                                     asOpened,
                                     {kGear, segment(0), kSetting, kSetUp, kKeepDisplayOn,
                                      kPrimary},
                                     true},
                      // No stepper for a session without an end.
                      PanelOrderCase{"idleUnlimited",
                                     unlimitedMode,
                                     {kGear, segment(2), kSetUp, kKeepDisplayOn, kPrimary},
                                     true},
                      // The time left is a stop too, read as its spoken clock.
                      PanelOrderCase{"runningTimer",
                                     runningTimer,
                                     {kGear, kClock, "activeContent/extendButton", kSetUp,
                                      kKeepDisplayOn, kPrimary},
                                     false},
                      PanelOrderCase{"withTheBannerOfAnEndedSession",
                                     sessionEndedByTheCharger,
                                     {kGear, "endBanner/dismissEndBannerButton", segment(0),
                                      kSetting, kSetUp, kKeepDisplayOn, kPrimary},
                                     true},
                      PanelOrderCase{"withAForcedActionPending",
                                     pendingForcedAction,
                                     {kGear, "forcedActionBanner/cancelForcedActionButton",
                                      segment(0), kSetting, kSetUp, kKeepDisplayOn, kPrimary},
                                     false}),
    byName<PanelOrderCase>);

TEST_F(PanelKeyboardTest, everyOpeningStartsOnThePrimaryActionShowingNoRing) {
    open();
    const QImage firstOpening = walk->grab();
    ASSERT_TRUE(walk->tabTo(kSetting));
    closeAndWait();

    open();
    EXPECT_EQ(walk->focusName(), kPrimary);
    EXPECT_EQ(pixelChange(firstOpening, walk->grab(), {}, {}).outside, 0);
}

// Refused a start (a session needs the charger), the primary action is disabled and takes no focus:
// the panel opens on its first control rather than on nothing.
TEST_F(PanelKeyboardTest, aPanelThatCannotStartOpensOnItsFirstControl) {
    power->change(PowerSnapshot{false, 80});
    open();
    ASSERT_FALSE(item("primaryButton")->isEnabled());
    EXPECT_EQ(walk->focusName(), kGear);
}

// The panel readies its next opening once hidden; a screen reader must not hear the primary action
// of a window no longer shown, over the window the user went to.
TEST_F(PanelKeyboardTest, aClosingPanelGivesNoHiddenControlTheFocus) {
    open();
    ASSERT_TRUE(walk->tabTo(kGear));
    const AccessibleFocusLog log;
    closeAndWait();
    runQtLoopUntilQuiet();
    EXPECT_EQ(describe(log.hidden()), "");

    open();
    EXPECT_EQ(walk->focusName(), kPrimary);
}

// The items under `item` whose focus ring shows.
void addShownRings(const QQuickItem& item, std::vector<std::string>& shown) {
    for (const QQuickItem* child : item.childItems()) {
        if (!child->isVisible()) {
            continue;
        }
        if (child->objectName() == QStringLiteral("focusRing")) {
            shown.push_back(KeyboardFocusWalk::nameOf(child->parentItem()));
        }
        addShownRings(*child, shown);
    }
}

std::vector<std::string> shownRings(QQuickWindow& window) {
    std::vector<std::string> shown;
    addShownRings(*window.contentItem(), shown);
    return shown;
}

void clickOn(QQuickWindow& window, const QQuickItem& target) {
    QTest::mouseClick(
        &window, Qt::LeftButton, Qt::NoModifier,
        target.mapToScene(QPointF(target.width() / 2, target.height() / 2)).toPoint());
}

struct PanelClickCase {
    std::string name;
    PanelSetup setup;
    QString target;
    // The click reached the control.
    std::function<bool(PanelKeyboardTest&)> clicked;
};
TARNEL_PRINTS_CASE_NAME(PanelClickCase)

class PanelClickFocusTest : public PanelKeyboardTest,
                            public ::testing::WithParamInterface<PanelClickCase> {};

TEST_P(PanelClickFocusTest, aClickShowsNoRing) {
    const PanelClickCase& c = GetParam();
    c.setup(*this);
    open();
    QQuickItem* target = item(c.target);
    ASSERT_NE(target, nullptr);
    const QImage before = walk->grab();

    clickOn(window(), *target);
    ASSERT_TRUE(waitForFrame(window()));

    EXPECT_TRUE(c.clicked(*this));
    EXPECT_EQ(changedAround(before, walk->grab(), *target), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PanelClickFocusTest,
    ::testing::Values(PanelClickCase{"keepDisplayOnSwitch", asOpened, "displayRow/toggleSwitch",
                                     [](PanelKeyboardTest& t) {
                                         return t.model->preferences().options.keepsDisplayAwake;
                                     }},
                      PanelClickCase{"extendButton", runningTimer, "extendButton",
                                     [](PanelKeyboardTest& t) {
                                         const auto& session = *t.model->session();
                                         return session.endsAt &&
                                                *session.endsAt - session.startedAt ==
                                                    Seconds{75 * 60};
                                     }},
                      PanelClickCase{"modeStepper", asOpened, "modeStepperIncrease",
                                     [](PanelKeyboardTest& t) {
                                         return t.model->preferences().timerDuration >
                                                Seconds{3600};
                                     }}),
    byName<PanelClickCase>);

struct PanelClickAfterTabCase {
    std::string name;
    PanelSetup setup;
    // Where Tab takes the focus, and what is clicked then.
    std::string focus;
    QString target;
    // The click reached the control.
    std::function<bool(PanelKeyboardTest&)> clicked;
};
TARNEL_PRINTS_CASE_NAME(PanelClickAfterTabCase)

class PanelClickAfterTabTest : public PanelKeyboardTest,
                               public ::testing::WithParamInterface<PanelClickAfterTabCase> {};

TEST_P(PanelClickAfterTabTest, aClickHidesTheRingUntilTheKeyboardMovesTheFocusAgain) {
    const PanelClickAfterTabCase& c = GetParam();
    c.setup(*this);
    open();
    ASSERT_TRUE(walk->tabTo(c.focus));
    ASSERT_EQ(shownRings(window()), std::vector<std::string>{c.focus});
    QQuickItem* target = item(c.target);
    ASSERT_NE(target, nullptr);

    clickOn(window(), *target);
    ASSERT_TRUE(waitForFrame(window()));

    EXPECT_TRUE(runQtLoopUntil([&] { return c.clicked(*this); }));
    EXPECT_EQ(shownRings(window()), std::vector<std::string>{});
    ASSERT_TRUE(walk->tab());
    EXPECT_EQ(shownRings(window()), std::vector<std::string>{walk->focusName()});
}

INSTANTIATE_TEST_SUITE_P(
    Controls, PanelClickAfterTabTest,
    ::testing::Values(
        PanelClickAfterTabCase{"anotherSegment", unlimitedMode, segment(2), "modePicker/segment_3",
                               [](PanelKeyboardTest& t) {
                                   return t.model->preferences().mode == SessionMode::agent;
                               }},
        PanelClickAfterTabCase{"theRingedSegment", unlimitedMode, segment(2),
                               "modePicker/segment_2",
                               [](PanelKeyboardTest& t) {
                                   return t.model->preferences().mode == SessionMode::unlimited;
                               }},
        // A click on a half of the stepper leaves the keyboard on the stepper, without a ring.
        PanelClickAfterTabCase{
            "theStepperHalfToItsEnd", timerOneStepAboveItsShortest, kSetting, "modeStepperDecrease",
            [](PanelKeyboardTest& t) {
                return t.model->preferences().timerDuration == DurationSteps::values().front() &&
                       t.walk->focusName() == kSetting;
            }}),
    byName<PanelClickAfterTabCase>);

struct PanelKeyCase {
    std::string name;
    PanelSetup setup;
    // Where the focus is taken before the key; the primary action, where it starts, when empty.
    std::string focus;
    std::uint8_t key;
    std::function<bool(PanelKeyboardTest&)> done;
};
TARNEL_PRINTS_CASE_NAME(PanelKeyCase)

class PanelKeyTest : public PanelKeyboardTest,
                     public ::testing::WithParamInterface<PanelKeyCase> {};

TEST_P(PanelKeyTest, theKeyActsOnTheFocusedControlAsItsRoleSays) {
    const PanelKeyCase& c = GetParam();
    c.setup(*this);
    open();
    if (!c.focus.empty()) {
        ASSERT_TRUE(walk->tabTo(c.focus));
    }
    ASSERT_TRUE(walk->tap(c.key));
    // What the key did may settle after its release has been handled: the focus handed on.
    EXPECT_TRUE(runQtLoopUntil([&] { return c.done(*this); }));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PanelKeyTest,
    ::testing::Values(
        // The arrows choose the segment beside and take the focus there.
        PanelKeyCase{"rightOnTheModePickerChoosesTheNextMode", asOpened, segment(0), XKey::right,
                     [](PanelKeyboardTest& t) {
                         return t.model->preferences().mode == SessionMode::until &&
                                t.walk->focusName() == segment(1);
                     }},
        PanelKeyCase{"leftOnTheModePickerChoosesThePreviousMode", unlimitedMode, segment(2),
                     XKey::left,
                     [](PanelKeyboardTest& t) {
                         return t.model->preferences().mode == SessionMode::until &&
                                t.walk->focusName() == segment(1);
                     }},
        PanelKeyCase{"upOnTheSettingLengthensTheTimer", asOpened, kSetting, XKey::up,
                     [](PanelKeyboardTest& t) {
                         return t.model->preferences().timerDuration > Seconds{3600};
                     }},
        // At the end of its range the value stays where it is, and so does the keyboard.
        PanelKeyCase{"downToTheShortestTimerStopsThereKeepingTheKeyboard",
                     timerOneStepAboveItsShortest, kSetting, XKey::down,
                     [](PanelKeyboardTest& t) {
                         return t.model->preferences().timerDuration ==
                                    DurationSteps::values().front() &&
                                t.walk->focusName() == kSetting;
                     }},
        PanelKeyCase{"spaceOnKeepDisplayOnFlipsIt", asOpened, kKeepDisplayOn, XKey::space,
                     [](PanelKeyboardTest& t) {
                         return t.model->preferences().options.keepsDisplayAwake;
                     }},
        PanelKeyCase{"spaceOnTheGearOpensTheSettings", asOpened, kGear, XKey::space,
                     [](PanelKeyboardTest& t) {
                         return t.settingsOpenings.size() == 1u;
                     }},
        PanelKeyCase{"spaceOnThePrimaryActionStarts", asOpened, "", XKey::space,
                     [](PanelKeyboardTest& t) {
                         return t.model->isActive();
                     }},
        PanelKeyCase{"spaceOnStopStops", runningTimer, "", XKey::space,
                     [](PanelKeyboardTest& t) {
                         return !t.model->isActive();
                     }},
        // Return acts on a focused button or segment as Space does, and starts nothing: the
        // focused segment is the chosen one, which it leaves chosen.
        PanelKeyCase{"returnOnAModeSegmentStartsNothing", untilMode, segment(1), XKey::returnKey,
                     [](PanelKeyboardTest& t) {
                         return !t.model->isActive() &&
                                t.model->preferences().mode == SessionMode::until;
                     }},
        PanelKeyCase{"returnOnTheGearOpensTheSettingsAndStartsNothing", asOpened, kGear,
                     XKey::returnKey,
                     [](PanelKeyboardTest& t) {
                         return t.settingsOpenings.size() == 1u && !t.model->isActive();
                     }},
        PanelKeyCase{"returnOnThePrimaryActionStarts", asOpened, "", XKey::returnKey,
                     [](PanelKeyboardTest& t) {
                         return t.model->isActive();
                     }},
        PanelKeyCase{"returnOnStopStops", runningTimer, "", XKey::returnKey,
                     [](PanelKeyboardTest& t) {
                         return !t.model->isActive();
                     }},
        // Elsewhere it is the default action's: the primary action while idle, none while a
        // session runs; the switch stays as it was.
        PanelKeyCase{"returnOnASwitchStartsASession", asOpened, kKeepDisplayOn, XKey::returnKey,
                     [](PanelKeyboardTest& t) {
                         return t.model->isActive() &&
                                !t.model->preferences().options.keepsDisplayAwake;
                     }},
        PanelKeyCase{"returnOnASwitchLeavesTheRunningSessionAsItWas", runningTimer, kKeepDisplayOn,
                     XKey::returnKey,
                     [](PanelKeyboardTest& t) {
                         return t.model->isActive() &&
                                !t.model->preferences().options.keepsDisplayAwake;
                     }},
        PanelKeyCase{"escapeOnTheSettingClosesThePanel", asOpened, kSetting, XKey::escape,
                     [](PanelKeyboardTest& t) {
                         return !t.panel->isVisible();
                     }}),
    byName<PanelKeyCase>);

} // namespace
} // namespace tarnel::test
