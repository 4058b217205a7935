// The settings window driven from the keyboard alone, with keys typed through XTEST on its own X
// server: on every page Tab and Shift+Tab reach the tabs and each control in reading order and
// nothing hidden, the focus shows as the design system's ring only when the keyboard moved it
// there, the tabs choose on Space and move with Left and Right, Space acts on buttons, switches and
// steppers, and the shortcut recorder records from the keyboard and gives up on Escape.
#include "AccessibleFocusLog.h"
#include "CaseName.h"
#include "DesignSystem/DesignSystemObject.h"
#include "DesignSystem/DesignSystemQml.h"
#include "KeyboardFocusWalk.h"
#include "RecordingLogger.h"
#include "Settings/SettingsPages.h"
#include "SettingsWindowTestSupport.h"
#include "ShortcutFakes.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tarnel::test {
namespace {

const std::vector<std::string> kTabs = {"settingsContent/tab_0", "settingsContent/tab_1",
                                        "settingsContent/tab_2", "settingsContent/tab_3",
                                        "settingsContent/tab_4"};

std::string tabName(SettingsTab tab) {
    return kTabs.at(static_cast<std::size_t>(tab));
}

class SettingsKeyboardTest : public SettingsWindowTest {
public:
    void SetUp() override {
        SettingsWindowTest::SetUp();
        // Still pictures: the ring is looked for among the pixels that changed.
        designSystemOf(*engine)->setReduceMotion(true);
    }
    void TearDown() override {
        walk.reset();
        SettingsWindowTest::TearDown();
    }

    // Opens the window on `tab` with the recorder working and waits until the X server gives it
    // the keyboard.
    void openFromTheKeyboard(SettingsTab tab) {
        QQuickWindow& window = open(tab, &shortcut);
        ASSERT_TRUE(runQtLoopUntil([&] { return window.isActive(); }));
        ASSERT_TRUE(waitForFrame(window));
        walk = std::make_unique<KeyboardFocusWalk>(window);
    }

    bool isRecording() const {
        return shownItem("shortcutRecorder")->property("recording").toBool();
    }

    std::shared_ptr<FakeShortcutKeyboard> keyboard = std::make_shared<FakeShortcutKeyboard>();
    MemoryShortcutStore store;
    RecordingLogger shortcutLog;
    GlobalShortcut shortcut{keyboard, store, shortcutLog};
    std::unique_ptr<KeyboardFocusWalk> walk;
};

using SettingsSetup = std::function<void(SettingsKeyboardTest&)>;

void asStored(SettingsKeyboardTest&) {}

void batteryTimeLimited(SettingsKeyboardTest& t) {
    SessionSettings settings = t.model->coordinator().settings();
    settings.energy.batteryTimeLimit = Seconds{3600};
    t.model->updateSettings(settings);
}

// Its folder is there: Claude Code can be connected.
void claudeInstalled(SettingsKeyboardTest& t) {
    fs::create_directories(t.home() / ".claude");
}

struct SettingsOrderCase {
    std::string name;
    SettingsSetup setup;
    SettingsTab tab;
    // The page's controls Tab reaches after the tabs, in order.
    std::vector<std::string> page;
};
TARNEL_PRINTS_CASE_NAME(SettingsOrderCase)

class SettingsKeyboardOrderTest : public SettingsKeyboardTest,
                                  public ::testing::WithParamInterface<SettingsOrderCase> {};

// One round of Tab from the tab the window opens on: the page's controls, then the tab again. The
// tabs are one stop, the selected tab, as every page tab list and segmented picker is.
std::vector<std::string> roundFrom(SettingsTab tab, const std::vector<std::string>& page) {
    std::vector<std::string> round = page;
    round.push_back(tabName(tab));
    return round;
}

TEST_P(SettingsKeyboardOrderTest, tabReachesTheTabsThenEveryControlInReadingOrderAndShowsTheRing) {
    const SettingsOrderCase& c = GetParam();
    c.setup(*this);
    openFromTheKeyboard(c.tab);
    // Given by the window, the focus shows no ring.
    ASSERT_EQ(walk->focusName(), tabName(c.tab));
    const QImage unfocused = walk->grab();

    const std::vector<std::string> round = roundFrom(c.tab, c.page);
    const auto stops = walk->tabs(round.size(), &unfocused);
    EXPECT_EQ(stops.reached, round);
    EXPECT_EQ(stops.wrongRings, std::vector<std::string>{});

    std::vector<std::string> back(round.rbegin() + 1, round.rend());
    back.push_back(round.back());
    EXPECT_EQ(walk->cycle(true), back);
}

INSTANTIATE_TEST_SUITE_P(
    EveryPage, SettingsKeyboardOrderTest,
    ::testing::Values(
        SettingsOrderCase{"general",
                          asStored,
                          SettingsTab::general,
                          {"sectionGroup/launchAtLoginSwitch", "shortcutRecorder/shortcutField",
                           "shortcutRecorder/clearShortcutButton",
                           "sectionGroup/remainingTimeSwitch", "sectionGroup/keepDisplaySwitch",
                           "sectionGroup/heatAlarmSwitch"}},
        SettingsOrderCase{"power",
                          asStored,
                          SettingsTab::power,
                          {"sectionGroup/requireChargerSwitch", "sectionGroup/lowBatterySwitch",
                           "thresholdStepper/valueStepperAccessible",
                           "sectionGroup/timeLimitSwitch"}},
        SettingsOrderCase{"powerWithATimeLimit",
                          batteryTimeLimited,
                          SettingsTab::power,
                          {"sectionGroup/requireChargerSwitch", "sectionGroup/lowBatterySwitch",
                           "thresholdStepper/valueStepperAccessible",
                           "sectionGroup/timeLimitSwitch",
                           "timeLimitStepper/valueStepperAccessible"}},
        SettingsOrderCase{
            "closedLid",
            asStored,
            SettingsTab::closedLid,
            {"sectionGroup/closedLidActionButton", "sectionGroup/continuesOnBatterySwitch"}},
        SettingsOrderCase{"agentWithClaudeCodeInstalled",
                          claudeInstalled,
                          SettingsTab::agent,
                          {"agentRow_claude/agentButton_claude", "endActionPicker/segment_0",
                           "graceDelayStepper/valueStepperAccessible",
                           "sectionGroup/waitingCountsSwitch",
                           "safetyCapStepper/valueStepperAccessible"}},
        // Installing on its own follows checking, which is off: its switch takes no focus.
        SettingsOrderCase{"about",
                          asStored,
                          SettingsTab::about,
                          {"sectionGroup/checksSwitch", "sectionGroup/checkForUpdatesButton",
                           "acknowledgementsArea/acknowledgementsText"}}),
    byName<SettingsOrderCase>);

struct SettingsClickCase {
    std::string name;
    SettingsTab tab;
    QString target;
    // The click reached the control.
    std::function<bool(SettingsKeyboardTest&)> clicked;
};
TARNEL_PRINTS_CASE_NAME(SettingsClickCase)

class SettingsClickFocusTest : public SettingsKeyboardTest,
                               public ::testing::WithParamInterface<SettingsClickCase> {};

TEST_P(SettingsClickFocusTest, aClickShowsNoRing) {
    const SettingsClickCase& c = GetParam();
    openFromTheKeyboard(c.tab);
    QQuickItem* target = shownItem(c.target);
    ASSERT_NE(target, nullptr);
    const QImage before = walk->grab();

    click(target);
    ASSERT_TRUE(waitForFrame(*controller->window()));

    EXPECT_TRUE(c.clicked(*this));
    EXPECT_EQ(changedAround(before, walk->grab(), *target), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, SettingsClickFocusTest,
    ::testing::Values(
        SettingsClickCase{"aSwitch", SettingsTab::general, "remainingTimeSwitch",
                          [](SettingsKeyboardTest& t) {
                              return t.storedPreferences().showsRemainingTimeInMenuBar();
                          }},
        // Two tabs away from the one chosen before, whose look changes.
        SettingsClickCase{"aTab", SettingsTab::general, "tab_2",
                          [](SettingsKeyboardTest& t) {
                              return t.model->settingsTab() == SettingsTab::closedLid;
                          }},
        // Recording takes the keyboard, by a click without a ring.
        SettingsClickCase{"theShortcutRecorder", SettingsTab::general, "shortcutField",
                          [](SettingsKeyboardTest& t) {
                              return t.isRecording();
                          }},
        SettingsClickCase{"aStepperButton", SettingsTab::agent, "valueStepperIncrease",
                          [](SettingsKeyboardTest& t) {
                              return t.storedPreferences().loadSettings().agents.graceDelay > 120;
                          }}),
    byName<SettingsClickCase>);

struct SettingsKeyCase {
    std::string name;
    SettingsTab tab;
    // Where the focus is taken before the keys.
    std::string focus;
    std::vector<std::uint8_t> keys;
    std::function<bool(SettingsKeyboardTest&)> done;
};
TARNEL_PRINTS_CASE_NAME(SettingsKeyCase)

class SettingsKeyTest : public SettingsKeyboardTest,
                        public ::testing::WithParamInterface<SettingsKeyCase> {};

TEST_P(SettingsKeyTest, theKeyActsOnTheFocusedControl) {
    const SettingsKeyCase& c = GetParam();
    openFromTheKeyboard(c.tab);
    ASSERT_TRUE(walk->tabTo(c.focus));
    ASSERT_TRUE(walk->type(c.keys));
    waitForView([&] { return c.done(*this); });
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsKeyTest,
    ::testing::Values(
        // Space on the tab an arrow chose keeps it chosen, its page shown.
        SettingsKeyCase{"spaceOnTheTabAnArrowChoseKeepsIt",
                        SettingsTab::power,
                        tabName(SettingsTab::power),
                        {XKey::right, XKey::space},
                        [](SettingsKeyboardTest& t) {
                            return t.model->settingsTab() == SettingsTab::closedLid &&
                                   t.shownItem("closedLidPage") != nullptr &&
                                   t.walk->focusName() == tabName(SettingsTab::closedLid);
                        }},
        SettingsKeyCase{"rightChoosesTheNextTabAndTakesTheFocusThere",
                        SettingsTab::general,
                        tabName(SettingsTab::general),
                        {XKey::right},
                        [](SettingsKeyboardTest& t) {
                            return t.model->settingsTab() == SettingsTab::power &&
                                   t.walk->focusName() == tabName(SettingsTab::power);
                        }},
        SettingsKeyCase{"leftChoosesThePreviousTabAndTakesTheFocusThere",
                        SettingsTab::agent,
                        tabName(SettingsTab::agent),
                        {XKey::left},
                        [](SettingsKeyboardTest& t) {
                            return t.model->settingsTab() == SettingsTab::closedLid &&
                                   t.walk->focusName() == tabName(SettingsTab::closedLid);
                        }},
        SettingsKeyCase{"leftOnTheFirstTabStaysThere",
                        SettingsTab::general,
                        tabName(SettingsTab::general),
                        {XKey::left},
                        [](SettingsKeyboardTest& t) {
                            return t.model->settingsTab() == SettingsTab::general &&
                                   t.walk->focusName() == tabName(SettingsTab::general);
                        }},
        SettingsKeyCase{"spaceFlipsASwitch",
                        SettingsTab::general,
                        "sectionGroup/remainingTimeSwitch",
                        {XKey::space},
                        [](SettingsKeyboardTest& t) {
                            return t.storedPreferences().showsRemainingTimeInMenuBar();
                        }},
        SettingsKeyCase{"upStepsAStepper",
                        SettingsTab::agent,
                        "graceDelayStepper/valueStepperAccessible",
                        {XKey::up},
                        [](SettingsKeyboardTest& t) {
                            // Two minutes at first.
                            return t.storedPreferences().loadSettings().agents.graceDelay > 120;
                        }},
        SettingsKeyCase{"spaceOnClearRemovesTheShortcut",
                        SettingsTab::general,
                        "shortcutRecorder/clearShortcutButton",
                        {XKey::space},
                        [](SettingsKeyboardTest& t) {
                            return !t.shortcut.combination().has_value();
                        }}),
    byName<SettingsKeyCase>);

struct RecorderStartCase {
    std::string name;
    std::uint8_t start;
};
TARNEL_PRINTS_CASE_NAME(RecorderStartCase)

class SettingsRecorderKeyTest : public SettingsKeyboardTest,
                                public ::testing::WithParamInterface<RecorderStartCase> {};

TEST_P(SettingsRecorderKeyTest, theKeyStartsRecordingAndTheNextCombinationIsStored) {
    openFromTheKeyboard(SettingsTab::general);
    const auto initial = shortcut.combination();
    ASSERT_TRUE(initial.has_value());
    ASSERT_TRUE(walk->tabTo("shortcutRecorder/shortcutField"));

    ASSERT_TRUE(walk->tap(GetParam().start));
    ASSERT_TRUE(isRecording());
    ASSERT_TRUE(walk->type({XKey::controlLeft, XKey::altLeft, XKey::k}));

    waitForView([&] { return !isRecording(); });
    ASSERT_TRUE(shortcut.combination().has_value());
    EXPECT_NE(*shortcut.combination(), *initial);
    // The keyboard stays where it was, to go on from there.
    EXPECT_EQ(walk->focusName(), "shortcutRecorder/shortcutField");
}

TEST_P(SettingsRecorderKeyTest, escapeGivesUpAndKeepsTheShortcut) {
    openFromTheKeyboard(SettingsTab::general);
    const auto initial = shortcut.combination();
    const int writesBefore = store.writes;
    ASSERT_TRUE(walk->tabTo("shortcutRecorder/shortcutField"));

    ASSERT_TRUE(walk->tap(GetParam().start));
    ASSERT_TRUE(isRecording());
    ASSERT_TRUE(walk->tap(XKey::escape));

    waitForView([&] { return !isRecording(); });
    EXPECT_EQ(shortcut.combination(), initial);
    EXPECT_EQ(store.writes, writesBefore);
    EXPECT_EQ(walk->focusName(), "shortcutRecorder/shortcutField");
}

INSTANTIATE_TEST_SUITE_P(StartKeys, SettingsRecorderKeyTest,
                         ::testing::Values(RecorderStartCase{"space", XKey::space},
                                           RecorderStartCase{"return", XKey::returnKey}),
                         byName<RecorderStartCase>);

// A screen reader speaks what takes the focus: the recording takes it to the field's capture, which
// says so, and the field takes it back saying the shortcut recorded.
TEST_F(SettingsKeyboardTest, aReaderHearsTheRecordingBeginThenTheShortcutRecorded) {
    openFromTheKeyboard(SettingsTab::general);
    ASSERT_TRUE(walk->tabTo("shortcutRecorder/shortcutField"));
    const AccessibleFocusLog log;

    ASSERT_TRUE(walk->tap(XKey::space));
    ASSERT_TRUE(isRecording());
    ASSERT_TRUE(walk->type({XKey::controlLeft, XKey::altLeft, XKey::k}));
    waitForView([&] { return !isRecording(); });

    EXPECT_EQ(
        describe(log.focused()),
        "shortcutCapture \"Type a shortcut\" (), shortcutField \"Start or stop a session\" (" +
            shortcut.displayText() + ")");
}

// Gone with the shortcut, Clear leaves the keyboard to the field, which says it holds none.
TEST_F(SettingsKeyboardTest, clearLeavesTheKeyboardOnTheRecorder) {
    openFromTheKeyboard(SettingsTab::general);
    ASSERT_TRUE(walk->tabTo("shortcutRecorder/clearShortcutButton"));
    const AccessibleFocusLog log;

    ASSERT_TRUE(walk->tap(XKey::space));
    waitForView([&] { return !shortcut.combination().has_value(); });

    EXPECT_EQ(walk->focusName(), "shortcutRecorder/shortcutField");
    EXPECT_EQ(describe(log.focused()),
              "shortcutField \"Start or stop a session\" (Record Shortcut)");
}

// What a screen reader says as the window opens is the element that takes the focus: the tab the
// window opens on, never a control the window does not show.
TEST_F(SettingsKeyboardTest, theWindowOpensWithTheFocusOnItsTabAndNoHiddenControlIsSpoken) {
    const AccessibleFocusLog log;
    QQuickWindow& window = open(std::nullopt, &shortcut);
    ASSERT_TRUE(runQtLoopUntil([&] { return window.isActive(); }));
    waitForView([&] { return !log.focused().empty(); });

    const SpokenElement focused = focusedElement(window);
    EXPECT_EQ(focused.name, "Agent");
    EXPECT_EQ(focused.role, QAccessible::PageTab);
    EXPECT_TRUE(focused.shown);
    EXPECT_EQ(describe(log.hidden()), "");
}

TEST_F(SettingsKeyboardTest, theKeyboardGoesOnFromTheTabChosenNotFromAPageLeftBehind) {
    openFromTheKeyboard(SettingsTab::general);
    ASSERT_TRUE(walk->tabTo("sectionGroup/heatAlarmSwitch"));
    clickNamed("tab_1");
    waitForView([&] { return model->settingsTab() == SettingsTab::power; });

    EXPECT_EQ(walk->focusName(), tabName(SettingsTab::power));
    ASSERT_TRUE(walk->tab());
    EXPECT_EQ(walk->focusName(), "sectionGroup/requireChargerSwitch");
}

// A stepper at the end of its range goes no further and keeps the keyboard.
TEST_F(SettingsKeyboardTest, aStepperReachingItsEndStopsThereKeepingTheKeyboard) {
    SessionSettings settings = model->coordinator().settings();
    settings.energy.stopsOnLowBattery = true;
    settings.energy.lowBatteryThreshold =
        power_page::kThresholdMinimum + power_page::kThresholdStep;
    model->updateSettings(settings);
    openFromTheKeyboard(SettingsTab::power);
    ASSERT_TRUE(walk->tabTo("thresholdStepper/valueStepperAccessible"));

    ASSERT_TRUE(walk->type({XKey::down, XKey::down}));
    waitForView([&] {
        return storedPreferences().loadSettings().energy.lowBatteryThreshold ==
               power_page::kThresholdMinimum;
    });
    EXPECT_EQ(walk->focusName(), "thresholdStepper/valueStepperAccessible");
}

TEST_F(SettingsKeyboardTest, theConnectSheetKeepsTheKeyboardUntilItClosesThenGivesItBack) {
    claudeInstalled(*this);
    openFromTheKeyboard(SettingsTab::agent);
    const std::string connect = "agentRow_claude/agentButton_claude";
    ASSERT_TRUE(walk->tabTo(connect));

    ASSERT_TRUE(walk->tap(XKey::space));
    waitForView([&] { return isShown(item("connectSheet")); });
    // The lines to be added come first: a second Space cannot connect before they are read.
    const std::vector<std::string> withinTheSheet = {"connectSheet/cancelConnectButton",
                                                     "connectSheet/confirmConnectButton",
                                                     "connectSheet/connectPreview"};
    ASSERT_EQ(walk->focusName(), withinTheSheet.back());
    EXPECT_EQ(walk->cycle(), withinTheSheet);
    std::vector<std::string> back(withinTheSheet.rbegin() + 1, withinTheSheet.rend());
    back.push_back(withinTheSheet.back());
    EXPECT_EQ(walk->cycle(true), back);

    ASSERT_TRUE(walk->tap(XKey::escape));
    waitForView([&] { return !isShown(item("connectSheet")); });
    EXPECT_EQ(walk->focusName(), connect);
}

} // namespace
} // namespace tarnel::test
