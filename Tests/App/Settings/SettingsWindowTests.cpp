// The settings window on the live model: every setting seen and changed through its page and read
// back from the defaults file, switches that show their owner's answer after a refused change, and
// the window itself: closing it, the tab it remembers, the height it takes from its page, where it
// opens on a laptop's screen.
#include "CaseNames.h"
#include "FakeClosedLid.h"
#include "General/Login/AutostartEntry.h"
#include "General/Updates/Updater.h"
#include "QtTestLoop.h"
#include "SettingsWindowTestSupport.h"
#include "Texts/Common.h"
#include "Texts/Settings.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>

namespace tarnel::test {
namespace {

// A switch of some page and where its value lands.
struct SwitchCase {
    // Used as the generated test's name, so it must be a valid gtest name.
    std::string name;
    // The page opened first. shownItem finds the switch only while its page is visible.
    SettingsTab tab;
    QString objectName;
    // The value as stored for the next launch.
    std::function<bool(SettingsWindowTest&)> stored;
};

// The window fixture with a SwitchCase parameter.
class SettingsSwitchTest : public SettingsWindowTest,
                           public ::testing::WithParamInterface<SwitchCase> {};

// Reads the switch's starting state instead of assuming a default. Flipping twice checks both
// directions, and each time the stored value must follow.
TEST_P(SettingsSwitchTest, aFlipIsShownAndStored) {
    const SwitchCase& c = GetParam();
    open(c.tab);
    // Asserted first, because switchIsOn also returns false for a missing item, which would look
    // like a switch that is off.
    ASSERT_NE(shownItem(c.objectName), nullptr);
    const bool before = switchIsOn(c.objectName);
    // The page and the stored value must agree before any click.
    EXPECT_EQ(c.stored(*this), before);

    clickNamed(c.objectName);
    // The stored value is read only after the view has changed, so the write has had its turn in
    // the event loop.
    waitForView([&] { return switchIsOn(c.objectName) != before; });
    EXPECT_EQ(c.stored(*this), !before);

    clickNamed(c.objectName);
    waitForView([&] { return switchIsOn(c.objectName) == before; });
    EXPECT_EQ(c.stored(*this), before);
}

INSTANTIATE_TEST_SUITE_P(
    EveryPage, SettingsSwitchTest,
    ::testing::Values(
        SwitchCase{"openAtLogin", SettingsTab::general, "launchAtLoginSwitch",
                   [](SettingsWindowTest& t) {
                       // Open at login lives as an autostart entry file under the config home, not
                       // in the preferences. The switch is on exactly when the file exists.
                       return fs::exists(
                           AutostartEntry::fileIn(t.configHome(), "com.vornstead.app"));
                   }},
        SwitchCase{"timeLeftInTheTray", SettingsTab::general, "remainingTimeSwitch",
                   [](SettingsWindowTest& t) {
                       // storedPreferences builds a new store over the defaults file on each call,
                       // so every read sees what is on disk at that moment.
                       return t.storedPreferences().showsRemainingTimeInMenuBar();
                   }},
        SwitchCase{"keepDisplayOn", SettingsTab::general, "keepDisplaySwitch",
                   [](SettingsWindowTest& t) {
                       return t.storedPreferences().load().options.keepsDisplayAwake;
                   }},
        SwitchCase{"soundAlert", SettingsTab::general, "heatAlarmSwitch",
                   [](SettingsWindowTest& t) {
                       return t.storedPreferences().playsHeatAlarm();
                   }},
        SwitchCase{"requireTheCharger", SettingsTab::power, "requireChargerSwitch",
                   [](SettingsWindowTest& t) {
                       return t.storedPreferences().loadSettings().energy.requiresACPower;
                   }},
        SwitchCase{"stopOnLowBattery", SettingsTab::power, "lowBatterySwitch",
                   [](SettingsWindowTest& t) {
                       return t.storedPreferences().loadSettings().energy.stopsOnLowBattery;
                   }},
        SwitchCase{
            "limitTimeOnBattery", SettingsTab::power, "timeLimitSwitch",
            [](SettingsWindowTest& t) {
                // Off is stored as no limit at all, not as a zero limit.
                return t.storedPreferences().loadSettings().energy.batteryTimeLimit.has_value();
            }},
        SwitchCase{"keepGoingOnBattery", SettingsTab::closedLid, "continuesOnBatterySwitch",
                   [](SettingsWindowTest& t) {
                       return t.storedPreferences().loadSettings().closedLid.continuesOnBattery;
                   }},
        SwitchCase{"waitingCountsAsDone", SettingsTab::agent, "waitingCountsSwitch",
                   [](SettingsWindowTest& t) {
                       return t.storedPreferences().loadSettings().agents.waitingCountsAsFinished;
                   }},
        // Kept under the updater's own key, for the next launch's updater to read.
        SwitchCase{"checkAutomatically", SettingsTab::about, "checksSwitch",
                   [](SettingsWindowTest& t) {
                       // A key that was never written reads as off.
                       return t.storedPreferences()
                           .defaults()
                           ->boolean(Updater::kAutomaticallyChecksKey)
                           .value_or(false);
                   }}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

// A stepper of some page, pressed once from a known setting.
struct StepperCase {
    std::string name;
    SettingsTab tab;
    QString objectName;
    // Chooses the increase button when true and the decrease button when false.
    bool up;
    // Edits the settings before the window opens, so the stepper starts from a known value.
    std::function<void(SessionSettings&)> before;
    // The stored settings after the press.
    std::function<bool(const SessionSettings&)> after;
};

// The window fixture with a StepperCase parameter.
class SettingsStepperTest : public SettingsWindowTest,
                            public ::testing::WithParamInterface<StepperCase> {};

TEST_P(SettingsStepperTest, aPressIsStored) {
    const StepperCase& c = GetParam();
    // Starts from the coordinator's current settings and changes only the case's fields, so
    // everything else keeps its defaults.
    SessionSettings settings = model->coordinator().settings();
    c.before(settings);
    model->updateSettings(settings);
    open(c.tab);
    QQuickItem* stepper = shownItem(c.objectName);
    ASSERT_NE(stepper, nullptr);
    // Kept as text, so the wait below ends once the shown value changes in any way.
    const QString shown = stepper->property("value").toString();

    // Looked up inside this stepper, because every stepper holds buttons with these same names.
    click(descendantNamed(stepper, c.up ? "valueStepperIncrease" : "valueStepperDecrease"));
    waitForView([&] { return stepper->property("value").toString() != shown; });
    // Checked both in the file the next launch reads and in the running coordinator.
    EXPECT_TRUE(c.after(storedPreferences().loadSettings()));
    EXPECT_TRUE(c.after(model->coordinator().settings()));
}

INSTANTIATE_TEST_SUITE_P(
    EveryPage, SettingsStepperTest,
    ::testing::Values(
        StepperCase{"thresholdUpFromOffTheGrid", SettingsTab::power, "thresholdStepper", true,
                    [](SessionSettings& s) {
                        // The threshold row is hidden while stopping on low battery is off, as the
                        // height test below shows, so it is turned on to make the stepper
                        // clickable.
                        s.energy.stopsOnLowBattery = true;
                        // Starts off the grid at 23, and one press up must land exactly on 30.
                        s.energy.lowBatteryThreshold = 23;
                    },
                    [](const SessionSettings& s) {
                        return s.energy.lowBatteryThreshold == 30;
                    }},
        StepperCase{"timeLimitDownToItsFloor", SettingsTab::power, "timeLimitStepper", false,
                    [](SessionSettings& s) { s.energy.batteryTimeLimit = Seconds{1200}; },
                    [](const SessionSettings& s) {
                        // From 1200 s, one press down must give 900 s, the floor the case name
                        // refers to.
                        return s.energy.batteryTimeLimit == Seconds{900};
                    }},
        StepperCase{"delayDownToNone", SettingsTab::agent, "graceDelayStepper", false,
                    [](SessionSettings& s) { s.agents.graceDelay = 30; },
                    [](const SessionSettings& s) {
                        // From 30, one press down must reach no delay at all.
                        return s.agents.graceDelay == 0.0;
                    }},
        StepperCase{"safetyLimitFromNone", SettingsTab::agent, "safetyCapStepper", true,
                    [](SessionSettings& s) { s.agentSafetyCap = std::nullopt; },
                    [](const SessionSettings& s) {
                        // With no limit set, one press up must set it to 3600 s.
                        return s.agentSafetyCap == Seconds{3600};
                    }}),
    [](const ::testing::TestParamInfo<StepperCase>& info) { return info.param.name; });

TEST_F(SettingsWindowTest, theEndActionPickerStoresItsChoiceAndItsFooterFollows) {
    open(SettingsTab::agent);
    QQuickItem* picker = shownItem("endActionPicker");
    ASSERT_NE(picker, nullptr);
    QQuickItem* footer = descendantNamed(shownItem("endActionSection"), "sectionFooter");
    ASSERT_NE(footer, nullptr);
    // The footer starts with the explanation of letSleep, the choice in effect when the window
    // opens.
    EXPECT_EQ(textOf(footer).toStdString(),
              std::string(texts::explanation(AgentEndAction::letSleep)));

    // Five sixths of the width is the middle of the picker's right third, which the test expects
    // to choose shutDown.
    click(picker, QPointF(picker->width() * 5 / 6, picker->height() / 2));
    waitForView([&] {
        return model->coordinator().settings().agents.endAction == AgentEndAction::shutDown;
    });
    EXPECT_EQ(storedPreferences().loadSettings().agents.endAction, AgentEndAction::shutDown);
    // The footer may update after the coordinator does, so it gets its own wait.
    waitForView([&] {
        return textOf(footer).toStdString() == texts::explanation(AgentEndAction::shutDown);
    });
    EXPECT_EQ(textOf(footer).toStdString(),
              std::string(texts::explanation(AgentEndAction::shutDown)));
}

TEST_F(SettingsWindowTest, openAtLoginShowsTheSystemsAnswerWhenTheEntryCannotBeWritten) {
    // A file where the autostart folder should be: the entry cannot be written, whoever runs this.
    writeFileContents(configHome() / "autostart", "not a folder");
    // The model is rebuilt after the blocking file is written, so the new model's login item meets
    // it.
    model = test::liveModel(configuration());
    open(SettingsTab::general);
    ASSERT_FALSE(switchIsOn("launchAtLoginSwitch"));

    clickNamed("launchAtLoginSwitch");
    // Lets the click's change go out before waiting for the login item's answer.
    QCoreApplication::processEvents();
    waitForView([&] { return !model->loginItem().isEnabled(); });
    EXPECT_FALSE(switchIsOn("launchAtLoginSwitch"));
    // Both the shown isOn and the control's own checked must be back off, showing the system's
    // answer rather than the click.
    EXPECT_FALSE(shownItem("launchAtLoginSwitch")->property("checked").toBool());
}

TEST_F(SettingsWindowTest, aRefusedClosedLidSetUpLeavesTheStatusAndItsButton) {
    auto closedLid = std::make_shared<FakeClosedLid>();
    // Set before the window opens, so the page talks to the fake from its first showing.
    model->setClosedLidController(closedLid);
    open(SettingsTab::closedLid);
    EXPECT_GE(closedLid->refreshes, 1)
        << "the page asks for a fresh status when it comes on screen";
    QQuickItem* status = descendantNamed(shownItem("closedLidStatusRow"), "rowValue");
    EXPECT_EQ(textOf(status), "Not set up");
    EXPECT_EQ(textOf(shownItem("closedLidActionButton")), "Set Up\u2026");

    clickNamed("closedLidActionButton");
    // The install request is counted during the click itself, without running the loop.
    EXPECT_EQ(closedLid->installs, 1);
    // After one pass of events, the status and the button still show their text from before the
    // click.
    QCoreApplication::processEvents();
    EXPECT_EQ(textOf(status), "Not set up");
    EXPECT_EQ(textOf(shownItem("closedLidActionButton")), "Set Up\u2026");
}

TEST_F(SettingsWindowTest, theFirstOpeningShowsTheAgentTabAndALaterOneTheTabLeft) {
    QQuickWindow& window = open(std::nullopt);
    // With no tab given and none remembered, the first opening shows the agent page.
    EXPECT_TRUE(isShown(item("agentPage")));
    EXPECT_FALSE(isShown(item("generalPage")));

    // tab_1 is the power tab, as the wait below confirms.
    clickNamed("tab_1");
    waitForView([&] { return isShown(item("powerPage")); });
    EXPECT_EQ(model->settingsTab(), SettingsTab::power);
    window.close();
    // Closing drops the controller's window, so the next open builds a new one.
    waitForView([&] { return controller->window() == nullptr; });

    // Opening with no tab brings back the tab that was left.
    open(std::nullopt);
    EXPECT_TRUE(isShown(item("powerPage")));
    EXPECT_FALSE(isShown(item("agentPage")));

    // A tab given explicitly overrides the remembered one and becomes the new remembered tab.
    open(SettingsTab::about);
    EXPECT_TRUE(isShown(item("aboutPage")));
    EXPECT_EQ(model->settingsTab(), SettingsTab::about);
}

// The application decides to quit on the last window only while its loop runs, so the window is
// closed from inside the loop, which the test ends itself once the window is gone.
TEST_F(SettingsWindowTest, closingTheWindowNeverQuitsTheApplication) {
    const bool quitsBefore = QGuiApplication::quitOnLastWindowClosed();
    // Forced on, so that quitting on the last closed window would really end the loop and show up
    // in the exit code.
    QGuiApplication::setQuitOnLastWindowClosed(true);
    // Counts last-window-closed signals. Any signal would mean the window counted for quitting.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QQuickWindow& window = open(SettingsTab::general);

    // Distinct exit codes tell the test's own ending apart from giving up.
    constexpr int kEndedByTheTest = 7;
    constexpr int kGaveUp = 8;
    // Only keeps a broken window from hanging the test.
    constexpr int kMostPolls = 6000;
    int polls = 0;
    QTimer poll;
    // Ends the loop with the test's code once the controller has dropped its window. Otherwise it
    // counts toward the limit.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (controller->window() == nullptr) {
            QCoreApplication::exit(kEndedByTheTest);
        } else if (++polls > kMostPolls) {
            QCoreApplication::exit(kGaveUp);
        }
    });
    // A zero-delay shot runs only once exec has started the loop, so the close happens inside it.
    QTimer::singleShot(0, &window, [&window, &poll] {
        window.close();
        poll.start(10);
    });
    // exec returns whatever code was passed to exit.
    const int ended = QGuiApplication::exec();
    // Restored before the checks, so a failed expectation leaves the setting as it was found.
    QGuiApplication::setQuitOnLastWindowClosed(quitsBefore);

    EXPECT_EQ(ended, kEndedByTheTest);
    EXPECT_EQ(lastClosed.count(), 0);
    // The window is gone but can be opened again.
    EXPECT_FALSE(controller->isVisible());
    open(SettingsTab::general);
    EXPECT_TRUE(controller->isVisible());
}

TEST_F(SettingsWindowTest, aSheetOpenWhenTheWindowClosesIsClosedWithIt) {
    // An agent folder in the temporary home, found on refresh, gives the agent page a button to
    // connect.
    fs::create_directories(home() / ".claude");
    model->agentIntegration().refresh();
    QQuickWindow& window = open(SettingsTab::agent);
    clickNamed("agentButton_claude");
    waitForView([&] { return isShown(item("connectSheet")); });

    // Closed while the connect sheet is still up.
    window.close();
    waitForView([&] { return controller->window() == nullptr; });
    open(SettingsTab::agent);
    EXPECT_FALSE(isShown(item("connectSheet")));
    // The sheet is gone from the page's view state too, not just hidden.
    EXPECT_FALSE(controller->pages()->agent().view().hasSheet);
    // The agent's settings file is never written, so closing does not confirm the connection.
    EXPECT_FALSE(fs::exists(home() / ".claude" / "settings.json"));
}

TEST_F(SettingsWindowTest, theWindowFollowsItsPagesHeightKeepingItsTopEdge) {
    SessionSettings settings = model->coordinator().settings();
    // Both optional rows shown make the power page as tall as it gets.
    settings.energy.stopsOnLowBattery = true;
    settings.energy.batteryTimeLimit = Seconds{3600};
    model->updateSettings(settings);
    QQuickWindow& window = open(SettingsTab::power);
    // The top edge to compare against after each change of height.
    const int top = window.y();
    const int tall = window.height();
    QQuickItem* content = item("settingsContent");
    ASSERT_NE(content, nullptr);
    // The window's height is the page content's height, rounded to whole pixels.
    EXPECT_EQ(tall, qRound(content->height()));

    // Turning the switch off hides the threshold row, so the page and the window shrink.
    clickNamed("lowBatterySwitch");
    waitForView([&] { return window.height() < tall; });
    EXPECT_EQ(window.y(), top);
    EXPECT_EQ(window.height(), qRound(content->height()));
    EXPECT_FALSE(isShown(item("thresholdRow")));

    clickNamed("lowBatterySwitch");
    waitForView([&] { return window.height() == tall; });
    EXPECT_EQ(window.y(), top);
    EXPECT_TRUE(isShown(item("thresholdRow")));

    // Another tab, another height; the top edge stays.
    clickNamed("tab_4");
    // Another tab's different height must also move only the bottom edge.
    waitForView([&] { return window.height() != tall; });
    EXPECT_EQ(window.y(), top);
    EXPECT_EQ(window.height(), qRound(content->height()));
}

// The window's frame once it has its page's height, which may come after it is shown.
QRect settledFrame(QQuickWindow& window, QQuickItem* content) {
    // EXPECT rather than ASSERT, since the function returns a value. The lambda checks for null
    // itself.
    EXPECT_NE(content, nullptr);
    EXPECT_TRUE(runQtLoopUntil([&] {
        // The height must also be above zero, so that a zero-height window with a zero-height
        // content does not count as settled.
        return content != nullptr && window.height() == qRound(content->height()) &&
               window.height() > 0;
    }));
    // Let a move that follows the size land.
    QCoreApplication::processEvents();
    // The frame includes the window's decorations, which also have to fit.
    return window.frameGeometry();
}

class SettingsWindowPlacementTest : public SettingsWindowTest,
                                    public ::testing::WithParamInterface<SettingsTab> {};

TEST_P(SettingsWindowPlacementTest, opensWhollyInsideTheAvailableArea) {
    // The tallest form of the power page: both optional rows shown.
    SessionSettings settings = model->coordinator().settings();
    settings.energy.stopsOnLowBattery = true;
    settings.energy.batteryTimeLimit = Seconds{3600};
    model->updateSettings(settings);
    // Run once for every tab, each with the power page in its tallest form.
    QQuickWindow& window = open(GetParam());
    // The available area leaves out the screen's panels and docks.
    const QRect area = window.screen()->availableGeometry();
    const QRect frame = settledFrame(window, item("settingsContent"));
    EXPECT_TRUE(area.contains(frame))
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height() << " in " << area.width() << "x" << area.height();
}

std::string tabCaseName(const ::testing::TestParamInfo<SettingsTab>& info) {
    constexpr std::array<const char*, 5> kNames{"general", "power", "closedLid", "agent", "about"};
    // at() throws on a tab value beyond the five names instead of reading past the array.
    return kNames.at(static_cast<std::size_t>(info.param));
}

// One placement case for each tab in allSettingsTabs.
INSTANTIATE_TEST_SUITE_P(EveryTab, SettingsWindowPlacementTest,
                         ::testing::ValuesIn(allSettingsTabs), tabCaseName);

TEST_F(SettingsWindowTest, aLaterOpeningIsWhereTheUserLeftTheWindow) {
    QQuickWindow& window = open(SettingsTab::power);
    settledFrame(window, item("settingsContent"));
    // An arbitrary position, away from where the window would be placed on its own.
    const QPoint left(37, 21);
    window.setPosition(left);
    // Waits until the move has been applied before closing.
    ASSERT_TRUE(runQtLoopUntil([&] { return window.position() == left; }));
    window.close();
    ASSERT_TRUE(runQtLoopUntil([&] { return controller->window() == nullptr; }));

    // Reopened on another tab, with a different height, the window must come back to the same
    // position.
    QQuickWindow& again = open(SettingsTab::about);
    settledFrame(again, item("settingsContent"));
    EXPECT_EQ(again.position(), left);
}

TEST_F(SettingsWindowTest, theUpdateSwitchesAreThereAgainAfterARestart) {
    open(SettingsTab::about);
    ASSERT_FALSE(switchIsOn("checksSwitch"));
    clickNamed("checksSwitch");
    // Installing automatically is offered once checks are on.
    waitForView([&] { return shownItem("installsSwitch")->isEnabled(); });
    clickNamed("installsSwitch");
    waitForView([&] { return switchIsOn("installsSwitch"); });

    // The next launch: a new model on the same defaults file.
    controller.reset();
    // A new model on the same folder reads the same defaults file, as the next launch would.
    model = test::liveModel(configuration());
    open(SettingsTab::about);
    EXPECT_TRUE(switchIsOn("checksSwitch"));
    EXPECT_TRUE(switchIsOn("installsSwitch"));
}

TEST_F(SettingsWindowTest, aCheckForUpdatesIsAnsweredOnThePage) {
    open(SettingsTab::about);
    // There is no answer item until a check has been asked for.
    EXPECT_EQ(shownItem("updateCheckAnswer"), nullptr);
    clickNamed("checkForUpdatesButton");
    // This build names no feed.
    waitForView([&] {
        // The wait ends once the page shows the no-feed answer.
        return textOf(shownItem("updateCheckAnswer")).toStdString() == texts::kNoUpdateFeed;
    });
    // The answer must take up space on the page, not just exist.
    EXPECT_GT(shownItem("updateCheckAnswer")->height(), 0);
}

// The line must read "Version" followed by a dotted number and then a build identifier in
// parentheses.
TEST_F(SettingsWindowTest, theVersionLineCarriesABuildNumber) {
    open(SettingsTab::about);
    const QString line = textOf(shownItem("versionLine"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Version [0-9.]+ \\([0-9A-Za-z.+-]+\\)$"))
                    .match(line)
                    .hasMatch())
        << line.toStdString();
}

TEST_F(SettingsWindowTest, theAboutPageShowsTheAcknowledgementsInAFixedArea) {
    open(SettingsTab::about);
    QQuickItem* text = shownItem("acknowledgementsText");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(textOf(text).contains("Qt 6"));
    // Plain text, so the acknowledgements are never read as markup.
    EXPECT_EQ(text->property("textFormat").toInt(), Qt::PlainText);
    // The area's height stays fixed at 120, whatever the length of the text.
    EXPECT_EQ(shownItem("acknowledgementsArea")->height(), 120);
}

} // namespace
} // namespace tarnel::test
