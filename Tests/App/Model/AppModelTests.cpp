// The central model with fakes of its collaborators: a hand-driven clock and deadline timer,
// hand-set power and thermal readings, preferences in memory, and the agent integration on a
// temporary home.
#include "CaseName.h"
#include "FakeContinuousTimer.h"
#include "FakeDeadlineScheduler.h"
#include "FakeLoginRegistration.h"
#include "FakeMonitors.h"
#include "ManualClock.h"
#include "MemoryDefaults.h"
#include "Model/AppModel.h"
#include "Model/Defaults/JSONDefaultsFile.h"
#include "Observation/ObservationTracking.h"
#include "RecordingLogger.h"
#include "ScratchFolder.h"
#include "SmallTmpfs.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

namespace fs = std::filesystem;

// A fixed Unix time for the manual clock, so every date the model sees is the same on each run.
constexpr double kStartSeconds = 1'780'000'000;

// Tests that start on the battery source need this, since the default settings require the charger
// and refuse such a start.
SessionSettings chargerOptionalSettings() {
    auto settings = SessionSettings::defaults();
    settings.energy.requiresACPower = false;
    return settings;
}

// Member order matters: clock, scheduler, power and thermal are declared before coordinator, so
// they exist when the initializer list hands them over, and clock and logger come before
// agentIntegration, which uses both.
class AppModelTest : public ::testing::Test {
protected:
    // The model stores into `stored` when given, else into the defaults in memory.
    explicit AppModelTest(SessionSettings settings = SessionSettings::defaults(),
                          std::shared_ptr<UserDefaults> stored = nullptr)
        : coordinator(SessionCoordinator::create(settings, Calendar::utc(),
                                                 {clock, scheduler, power, thermal},
                                                 HelperStatus::notInstalled())) {
        test::writeFileContents(bundledTool, "#!/bin/sh\nexit 0\n");
        fs::permissions(bundledTool, fs::perms::owner_all);
        agentIntegration->prepare();
        // When no store is given the model persists into the in-memory defaults, which the tests
        // then inspect through write counts and fresh PreferencesStore reads.
        model = std::make_unique<AppModel>(
            coordinator, tracker, agentIntegration,
            std::make_shared<LoginItem>(std::make_unique<test::FakeLoginRegistration>()),
            std::make_shared<AppUpdates>(std::make_unique<NoFeedUpdater>(defaults)), clock,
            PreferencesStore(stored ? std::move(stored) : defaults), continuousTimer);
        // Counts how often the model asks for its panel, so tests can check whether a toggle
        // showed it.
        model->setShowPanel([this] { ++panelShown; });
    }

    void connectClaude() {
        // The integration finds the agent by this folder under the scratch home; without it the
        // connect call fails.
        fs::create_directories(folder.path() / "home" / ".claude");
        ASSERT_TRUE(agentIntegration->connect(AgentKind::claudeCode).has_value());
    }

    void choose(SessionMode mode) {
        // Goes through the model's own preference change path, so the mode is stored like a user
        // choice.
        model->modifyPreferences(
            [mode](SessionPreferences& preferences) { preferences.mode = mode; });
    }

    // Dereferences the session, so call it only while one runs.
    const SessionPlan& runningPlan() const { return model->session()->plan; }

    // The number of times the model stored its preferences under that key.
    int preferenceWrites() const { return defaults->writesOf("sessionPreferences"); }

    test::ScratchFolder folder;
    fs::path bundledTool = folder.path() / "bundle" / "tarnel-agent";
    std::shared_ptr<test::ManualClock> clock =
        std::make_shared<test::ManualClock>(dateFromUnixSeconds(kStartSeconds));
    std::shared_ptr<test::FakeDeadlineScheduler> scheduler =
        std::make_shared<test::FakeDeadlineScheduler>();
    std::shared_ptr<test::FakePowerSourceMonitor> power =
        std::make_shared<test::FakePowerSourceMonitor>();
    std::shared_ptr<test::FakeThermalMonitor> thermal =
        std::make_shared<test::FakeThermalMonitor>();
    std::shared_ptr<SessionCoordinator> coordinator;
    std::shared_ptr<AgentTracker> tracker = std::make_shared<AgentTracker>();
    test::RecordingLogger logger;
    std::shared_ptr<AgentIntegration> agentIntegration =
        std::make_shared<AgentIntegration>(folder.path() / "home", folder.path() / "support",
                                           "tarnel-agent", bundledTool, *clock, logger);
    std::shared_ptr<test::MemoryDefaults> defaults = std::make_shared<test::MemoryDefaults>();
    std::shared_ptr<test::FakeContinuousTimer> continuousTimer =
        std::make_shared<test::FakeContinuousTimer>();
    std::unique_ptr<AppModel> model;
    int panelShown = 0;
};

class ChargerOptionalModelTest : public AppModelTest {
protected:
    // Starts the coordinator without the charger requirement, so the battery snapshots used below
    // still allow a start.
    ChargerOptionalModelTest() : AppModelTest(chargerOptionalSettings()) {}
};

// Whether `read` depends on something that `write` changes, seen through the observation facility.
bool notifies(const std::function<void()>& read, const std::function<void()>& write) {
    bool changed = false;
    // Registers interest in whatever `read` touches; the change callback flips the flag only if
    // `write` alters one of those values.
    withObservationTracking(read, [&] { changed = true; });
    write();
    return changed;
}

TEST_F(AppModelTest, readsThePreferencesAndSwitchesFromTheStoreWhenMade) {
    auto stored = SessionPreferences::defaults();
    stored.mode = SessionMode::unlimited;
    // Stored as the encoded data value, the same way the model writes its preferences.
    defaults->setValue("sessionPreferences", DefaultsData{*stored.encoded()});
    defaults->setValue("playsHeatAlarm", false);
    defaults->setValue("showsRemainingTimeInMenuBar", true);
    // A second model over the same prefilled defaults, so it shows what a launch reads rather than
    // what the fixture's model wrote.
    AppModel reloaded(coordinator, tracker, agentIntegration,
                      std::make_shared<LoginItem>(std::make_unique<test::FakeLoginRegistration>()),
                      std::make_shared<AppUpdates>(std::make_unique<NoFeedUpdater>(defaults)),
                      clock, PreferencesStore(defaults), continuousTimer);
    EXPECT_EQ(reloaded.preferences(), stored);
    EXPECT_FALSE(reloaded.playsHeatAlarm());
    EXPECT_TRUE(reloaded.showsRemainingTimeInMenuBar());
    // Nothing stored the tab, so this is the value the model starts with.
    EXPECT_EQ(reloaded.settingsTab(), SettingsTab::agent);
    EXPECT_FALSE(reloaded.didFinishOnboarding());
}

TEST_F(AppModelTest, toggleInAgentModeWithoutAConnectedAgentStartsNothingAndShowsThePanel) {
    choose(SessionMode::agent);
    // In agent mode with no agent connected the toggle neither starts a session nor creates an end
    // condition; it only raises the panel.
    model->toggleSession();
    EXPECT_FALSE(model->isActive());
    EXPECT_EQ(model->agentCondition(), nullptr);
    EXPECT_EQ(panelShown, 1);
}

TEST_F(AppModelTest, toggleInAgentModeWithAConnectedAgentStartsWithAFreshEndCondition) {
    connectClaude();
    choose(SessionMode::agent);
    model->toggleSession();
    ASSERT_TRUE(model->isActive());
    // An agent session uses the default safety cap as its plan.
    EXPECT_EQ(runningPlan(), SessionPlan::agent(SessionSettings::defaultAgentSafetyCap));
    const auto first = model->agentCondition();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(panelShown, 0);

    model->stop();
    // Each agent start builds a new end condition, so the pointer differs from the first
    // session's.
    model->toggleSession();
    EXPECT_NE(model->agentCondition(), first);
}

TEST_F(AppModelTest, toggleWhileASessionRunsStopsItByTheUserWithoutShowingThePanel) {
    model->toggleSession();
    ASSERT_TRUE(model->isActive());
    model->toggleSession();
    EXPECT_FALSE(model->isActive());
    // The second toggle ends the running session, and the end is put down to the user.
    EXPECT_EQ(coordinator->state().lastEnd()->reason, EndReason::stoppedByUser());
    EXPECT_EQ(panelShown, 0);
}

TEST_F(AppModelTest, toggleRefusedForAMissingChargerShowsThePanelAndNamesTheCharger) {
    // Off the charger at 80 percent while the default settings require it, so the start is
    // refused.
    power->change(PowerSnapshot{false, 80});
    model->toggleSession();
    EXPECT_FALSE(model->isActive());
    EXPECT_EQ(panelShown, 1);
    EXPECT_EQ(model->startRefusal(), StartRefusal::chargerRequired());
}

TEST_F(AppModelTest, aRefusedAgentStartKeepsTheConditionItWasGiven) {
    connectClaude();
    choose(SessionMode::agent);
    power->change(PowerSnapshot{false, 80});
    model->start();
    EXPECT_FALSE(model->isActive());
    // The condition made for the refused start remains, rather than being dropped with the
    // refusal.
    EXPECT_NE(model->agentCondition(), nullptr);
    EXPECT_EQ(model->startRefusal(), StartRefusal::chargerRequired());
}

TEST_F(AppModelTest, startingCancelsAPendingForcedEndAction) {
    int cancels = 0;
    // Counts cancellations, so the test sees that the start cancelled the pending action exactly
    // once.
    model->forcedEndAction().setOnCancel([&] { ++cancels; });
    model->forcedEndAction().schedule(AgentEndAction::sleepNow, clock->now());
    ASSERT_TRUE(model->forcedEndAction().pending().has_value());
    model->start();
    EXPECT_EQ(model->forcedEndAction().pending(), std::nullopt);
    EXPECT_EQ(cancels, 1);
}

TEST_F(ChargerOptionalModelTest, newSettingsApplyAtOnceAndAreStored) {
    power->change(PowerSnapshot{false, 80});
    model->start();
    ASSERT_TRUE(model->isActive());
    // The defaults bring back the charger requirement while the source is on battery, so the
    // running session ends at once with that reason.
    model->updateSettings(SessionSettings::defaults());
    EXPECT_FALSE(model->isActive());
    EXPECT_EQ(coordinator->state().lastEnd()->reason, EndReason::chargerDisconnected());
    // A fresh store over the same defaults reads the new settings back, showing they were
    // persisted.
    EXPECT_EQ(PreferencesStore(defaults).loadSettings(), SessionSettings::defaults());
}

TEST_F(AppModelTest, aTimerSessionAfterAnAgentSessionLeavesNoEndCondition) {
    connectClaude();
    choose(SessionMode::agent);
    model->start();
    model->stop();
    // The agent session leaves its condition after stopping; the timer start must clear it.
    ASSERT_NE(model->agentCondition(), nullptr);
    choose(SessionMode::timer);
    model->start();
    EXPECT_TRUE(model->isActive());
    EXPECT_EQ(model->agentCondition(), nullptr);
    EXPECT_EQ(runningPlan(), SessionPlan::timer(Seconds{3'600}));
}

TEST_F(ChargerOptionalModelTest, aRefusedClosedLidSwitchKeepsThePreferenceAndIsClearedByTheNext) {
    // A ready helper makes closed-lid operation available, so the refusal below comes from the
    // charger rule alone.
    coordinator->updateHelper(HelperStatus::ready(), false);
    power->change(PowerSnapshot{false, 80});
    model->start();
    ASSERT_TRUE(model->isActive());
    const int writesBefore = preferenceWrites();

    // On battery with a session running, turning closed lid on is refused for the missing charger;
    // neither the preference nor the store changes.
    model->setClosedLid(true);
    EXPECT_EQ(model->closedLidToggleRefusal(), StartRefusal::chargerRequired());
    EXPECT_FALSE(model->preferences().options.closedLid);
    EXPECT_FALSE(model->isClosedLidOn());
    EXPECT_EQ(preferenceWrites(), writesBefore);

    // Any later switch clears the remembered refusal, even one that turns the option off.
    model->setClosedLid(false);
    EXPECT_EQ(model->closedLidToggleRefusal(), std::nullopt);
}

TEST_F(AppModelTest, closedLidSwitchWhileIdleOnlyChangesAndPersistsThePreference) {
    // Captured so the test can show the idle switch leaves the coordinator untouched.
    const auto stateBefore = coordinator->state();
    model->setClosedLid(true);
    EXPECT_TRUE(model->preferences().options.closedLid);
    EXPECT_TRUE(model->isClosedLidOn());
    // One write: the idle switch stores the preference and nothing else.
    EXPECT_EQ(preferenceWrites(), 1);
    EXPECT_EQ(PreferencesStore(defaults).load().options.closedLid, true);
    EXPECT_EQ(coordinator->state(), stateBefore);
}

TEST_F(AppModelTest, keepingTheDisplayAwakeDuringASessionChangesTheSessionAndThePreference) {
    model->start();
    model->setKeepsDisplayAwake(true);
    EXPECT_TRUE(model->session()->options.keepsDisplayAwake);
    EXPECT_TRUE(model->keepsDisplayAwake());
    EXPECT_TRUE(PreferencesStore(defaults).load().options.keepsDisplayAwake);
}

TEST_F(AppModelTest, anUnchangedPreferencesWriteIsPersistedButNotifiesNobody) {
    // Setting the same value writes once but does not notify readers; a different value does both.
    const auto same = model->preferences();
    EXPECT_FALSE(
        notifies([&] { (void)model->preferences(); }, [&] { model->setPreferences(same); }));
    EXPECT_EQ(preferenceWrites(), 1);

    auto other = same;
    other.mode = SessionMode::unlimited;
    EXPECT_TRUE(
        notifies([&] { (void)model->preferences(); }, [&] { model->setPreferences(other); }));
    EXPECT_EQ(preferenceWrites(), 2);
    // A modify call whose closure changes nothing still notifies and writes, unlike setting an
    // equal value.
    EXPECT_TRUE(notifies([&] { (void)model->preferences(); },
                         [&] { model->modifyPreferences([](SessionPreferences&) {}); }));
    EXPECT_EQ(preferenceWrites(), 3);
}

TEST_F(AppModelTest, theTwoSwitchesArePersistedAfterEveryWrite) {
    // Both calls write even though the first sets the value already in place, so this switch is
    // stored on every set.
    model->setPlaysHeatAlarm(true);
    model->setPlaysHeatAlarm(false);
    model->setShowsRemainingTimeInMenuBar(false);
    EXPECT_EQ(defaults->writesOf("playsHeatAlarm"), 2);
    EXPECT_EQ(defaults->writesOf("showsRemainingTimeInMenuBar"), 1);
    EXPECT_FALSE(PreferencesStore(defaults).playsHeatAlarm());
}

// The model's defaults file on a small tmpfs that is full by the time a setting changes: the write
// fails after its temporary file was made.
struct FullDiskDefaults {
    // This base is listed before AppModelTest, so it is built first and `file` already exists when
    // the fixture's constructor hands it to the model.
    FullDiskDefaults() {
        // When the tmpfs could not be mounted the file stays null; the fixture then falls back to
        // the in-memory defaults and SetUp skips the test.
        if (disk) {
            file =
                std::make_shared<JSONDefaultsFile>((*disk)->path() / "defaults.json", fileLogger);
        }
    }

    // Holds the mount's error text when mounting fails, which SetUp reports as the skip reason.
    std::expected<std::unique_ptr<test::SmallTmpfs>, std::string> disk = test::SmallTmpfs::mount();
    test::RecordingLogger fileLogger;
    std::shared_ptr<JSONDefaultsFile> file;
};

// One change that the full disk will stop from being stored, paired with a check that the model
// still shows the value from before.
struct UnstoredChange {
    std::string name;
    std::function<void(AppModel&)> change;
    // Whether the model still shows the value from before the change.
    std::function<bool(const AppModel&)> showsStoredValue;
};
TARNEL_PRINTS_CASE_NAME(UnstoredChange)

class AppModelOnAFullDiskTest : public FullDiskDefaults,
                                public AppModelTest,
                                public ::testing::WithParamInterface<UnstoredChange> {
protected:
    // Routes every model write into the file on the small tmpfs.
    AppModelOnAFullDiskTest() : AppModelTest(SessionSettings::defaults(), file) {}

    // Stores one value while space remains and records the bytes, then fills the disk so every
    // later write fails after its temporary file is made.
    void SetUp() override {
        if (!disk) {
            GTEST_SKIP() << disk.error();
        }
        ASSERT_TRUE(file->setValue("didFinishOnboarding", true));
        storedBytes = test::fileContents(file->file());
        ASSERT_TRUE((*disk)->fill());
    }

    std::string storedBytes;
};

TEST_P(AppModelOnAFullDiskTest, aChangeThatCannotBeStoredLeavesTheStoredValueShown) {
    // The change is attempted on a full disk, so its write must fail.
    GetParam().change(*model);

    EXPECT_TRUE(GetParam().showsStoredValue(*model));
    EXPECT_EQ(test::fileContents(file->file()), storedBytes);
    std::vector<std::string> beside;
    // Lists the whole tmpfs folder, sorted so the comparison does not depend on directory order.
    for (const auto& entry : fs::directory_iterator((*disk)->path())) {
        beside.push_back(entry.path().filename().string());
    }
    std::ranges::sort(beside);
    EXPECT_EQ(beside, (std::vector<std::string>{".filler", "defaults.json"}))
        << "no temporary file is left behind";
    // Checks the file's own logger, not the fixture's, for the one error from the failed write.
    ASSERT_EQ(fileLogger.lines.size(), 1u);
    EXPECT_EQ(fileLogger.lines[0].level, LogLevel::error);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, AppModelOnAFullDiskTest,
    ::testing::Values(
        UnstoredChange{"heatAlarm", [](AppModel& model) { model.setPlaysHeatAlarm(false); },
                       [](const AppModel& model) {
                           // The heat alarm starts on, so still reading true means the change did
                           // not stick.
                           return model.playsHeatAlarm();
                       }},
        UnstoredChange{"remainingTimeInTheTray",
                       [](AppModel& model) { model.setShowsRemainingTimeInMenuBar(true); },
                       [](const AppModel& model) {
                           // The remaining time starts hidden, so it must still be hidden.
                           return !model.showsRemainingTimeInMenuBar();
                       }},
        UnstoredChange{"chargerRequirement",
                       [](AppModel& model) { model.updateSettings(chargerOptionalSettings()); },
                       [](const AppModel& model) {
                           // The defaults require the charger; the failed update must leave that
                           // in force.
                           return model.coordinator().settings().energy.requiresACPower;
                       }},
        UnstoredChange{"agentEndAction",
                       [](AppModel& model) { model.setAgentEndAction(AgentEndAction::shutDown); },
                       [](const AppModel& model) {
                           return model.coordinator().settings().agents.endAction ==
                                  SessionSettings::defaults().agents.endAction;
                       }},
        UnstoredChange{"sessionMode",
                       [](AppModel& model) {
                           model.modifyPreferences([](SessionPreferences& preferences) {
                               preferences.mode = SessionMode::unlimited;
                           });
                       },
                       [](const AppModel& model) {
                           // Any departure from default preferences would show the unstored mode
                           // change.
                           return model.preferences() == SessionPreferences::defaults();
                       }},
        UnstoredChange{"keepDisplayAwake",
                       [](AppModel& model) { model.setKeepsDisplayAwake(true); },
                       [](const AppModel& model) {
                           return !model.keepsDisplayAwake();
                       }},
        UnstoredChange{"closedLid", [](AppModel& model) { model.setClosedLid(true); },
                       [](const AppModel& model) {
                           return !model.isClosedLidOn();
                       }}),
    [](const auto& info) { return info.param.name; });

// Ends a session by unplugging the charger so a guardrail end exists, then dismisses it and checks
// a later, different end shows again.
TEST_F(AppModelTest, aDismissedGuardrailBannerStaysHiddenUntilADifferentGuardrailEnd) {
    model->start();
    power->change(PowerSnapshot{false, 80});
    ASSERT_FALSE(model->isActive());
    const auto firstEnd = model->visibleGuardrailEnd();
    ASSERT_TRUE(firstEnd.has_value());
    EXPECT_EQ(firstEnd->reason, EndReason::chargerDisconnected());

    EXPECT_TRUE(
        notifies([&] { (void)model->visibleGuardrailEnd(); }, [&] { model->dismissEndBanner(); }));
    EXPECT_EQ(model->visibleGuardrailEnd(), std::nullopt);

    // Back on the charger so the next start is allowed.
    power->change(PowerSnapshot::desktop);
    // Moves the clock on, so the second end with the same reason comes at another time and can
    // compare unequal to the first.
    clock->advance(Seconds{60});
    model->start();
    power->change(PowerSnapshot{false, 80});
    const auto secondEnd = model->visibleGuardrailEnd();
    ASSERT_TRUE(secondEnd.has_value());
    EXPECT_NE(secondEnd, firstEnd);
}

TEST_F(AppModelTest, aSessionStoppedByTheUserShowsNoBanner) {
    model->start();
    model->stop();
    EXPECT_EQ(model->visibleGuardrailEnd(), std::nullopt);
}

TEST_F(AppModelTest, skippingTheForcedActionLastsUntilTheNextStart) {
    model->setAgentEndAction(AgentEndAction::sleepNow);
    // The end action lives in the session settings, so changing it writes that key once.
    EXPECT_EQ(defaults->writesOf("sessionSettings"), 1);
    EXPECT_EQ(PreferencesStore(defaults).loadSettings().agents.endAction, AgentEndAction::sleepNow);
    model->start();
    EXPECT_EQ(model->endActionForCurrentSession(), AgentEndAction::sleepNow);
    model->skipForcedActionThisSession();
    // Skipping applies only to the running session, so the next start brings the chosen action
    // back.
    EXPECT_EQ(model->endActionForCurrentSession(), AgentEndAction::letSleep);
    model->stop();
    model->start();
    EXPECT_EQ(model->endActionForCurrentSession(), AgentEndAction::sleepNow);
}

TEST_F(AppModelTest, keepingAwakeAfterAgentsReachesTheSessionsEndCondition) {
    // Called before any end condition exists; the model ignores it.
    model->keepAwakeAfterAgents(); // no condition yet: nothing happens
    connectClaude();
    choose(SessionMode::agent);
    model->start();
    model->keepAwakeAfterAgents();
    // With an agent session running, the call reaches the session's condition and marks it kept
    // awake.
    EXPECT_TRUE(model->agentCondition()->isKeptAwake());
}

TEST_F(AppModelTest, settingsAndOnboardingGoThroughTheCallbacksAndTheStore) {
    // No settings callback is set yet, so this call has no effect and records nothing.
    model->openSettings(SettingsTab::about); // no callback yet: nothing happens
    std::vector<std::optional<SettingsTab>> shown;
    model->setShowSettings([&](std::optional<SettingsTab> tab) { shown.push_back(tab); });
    model->openSettings(SettingsTab::power);
    model->openSettings(std::nullopt);
    // Each later call passes its tab, or the empty tab, straight to the callback, in order.
    EXPECT_EQ(shown, (std::vector<std::optional<SettingsTab>>{SettingsTab::power, std::nullopt}));

    EXPECT_FALSE(model->didFinishOnboarding());
    model->finishOnboarding();
    EXPECT_TRUE(model->didFinishOnboarding());
}

// Heat shows as a warning only while it does not end the session instead.
struct HeatCase {
    std::string name;
    bool startsSession;
    bool closedLidEngaged;
    ThermalLevel level;
    bool runningHot;
};

// Each case optionally engages closed lid, optionally starts a session, then sets a thermal level
// and checks whether the model reports running hot.
class RunningHotTest : public AppModelTest, public ::testing::WithParamInterface<HeatCase> {};

TEST_P(RunningHotTest, isRunningHotOnlyForAHotSessionThatKeepsSystemSleep) {
    const auto& param = GetParam();
    if (param.closedLidEngaged) {
        // Closed lid needs a ready helper before the switch can turn it on.
        coordinator->updateHelper(HelperStatus::ready(), false);
        model->setClosedLid(true);
    }
    if (param.startsSession) {
        model->start();
        ASSERT_TRUE(model->isActive());
    }
    // The level changes after any start, so the reading applies to the running session.
    thermal->change(param.level);
    EXPECT_EQ(model->isRunningHot(), param.runningHot);
}

INSTANTIATE_TEST_SUITE_P(
    Heat, RunningHotTest,
    ::testing::Values(HeatCase{"idleAndCritical", false, false, ThermalLevel::critical, false},
                      HeatCase{"sessionAndNominal", true, false, ThermalLevel::nominal, false},
                      HeatCase{"sessionAndFair", true, false, ThermalLevel::fair, false},
                      HeatCase{"sessionAndSerious", true, false, ThermalLevel::serious, true},
                      HeatCase{"sessionAndCritical", true, false, ThermalLevel::critical, true},
                      HeatCase{"closedLidAndCritical", true, true, ThermalLevel::critical, false}),
    [](const auto& info) { return info.param.name; });

// The title of the agents-finished moment, from the tracker's last finished session.
struct TitleCase {
    std::string name;
    std::optional<AgentKind> finishedAgent;
    std::optional<std::string> cwd;
    std::string title;
};

class AgentsFinishedTitleTest : public AppModelTest,
                                public ::testing::WithParamInterface<TitleCase> {};

TEST_P(AgentsFinishedTitleTest, namesTheAgentAndItsFolder) {
    const auto& param = GetParam();
    if (param.finishedAgent) {
        const auto now = clock->now();
        // A working then a finished event for the same session id, so the tracker holds one
        // finished session with this folder.
        tracker->record(
            AgentEvent{*param.finishedAgent, "s1", param.cwd, AgentSignal::working, now});
        tracker->record(
            AgentEvent{*param.finishedAgent, "s1", param.cwd, AgentSignal::finished, now});
    }
    EXPECT_EQ(model->agentsFinishedTitle(), param.title);
}

// The title uses the last folder name, ignoring a trailing slash, falls back to a generic line
// without a folder, and to a plural line when no agent finished.
INSTANTIATE_TEST_SUITE_P(Titles, AgentsFinishedTitleTest,
                         ::testing::Values(TitleCase{"codexInAFolder", AgentKind::codex,
                                                     "/home/ada/MyProject",
                                                     "Codex finished in MyProject"},
                                           TitleCase{"codexWithoutFolder", AgentKind::codex,
                                                     std::nullopt, "Codex is done"},
                                           TitleCase{"claudeInAFolder", AgentKind::claudeCode,
                                                     "/srv/app/", "Claude Code finished in app"},
                                           TitleCase{"noneFinished", std::nullopt, std::nullopt,
                                                     "Your agents are done"}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tarnel
