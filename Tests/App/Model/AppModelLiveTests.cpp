// The live object graph on the Qt loop, in temporary folders: a session started and ended through
// the real coordinator and timerfd deadline, preferences persisted and read back by the next
// launch, the login item written, and the relay tool this build made found beside the
// application.
#include "LiveModelConfiguration.h"
#include "Model/AppModel.h"
#include "Model/Defaults/JSONDefaultsFile.h"
#include "QtTestLoop.h"
#include "RecordingLogger.h"
#include "ScratchFolder.h"
#include "System/Monitors/FixedSources.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

namespace fs = std::filesystem;

// One and a half seconds, far below the one-hour timer, so the battery time limit is what ends the
// session and the test's wait on the Qt loop stays short.
constexpr Seconds kBatteryTimeLimit{1.5};

class AppModelLiveTest : public ::testing::Test {
protected:
    // Every model built through this helper reads and writes the same scratch folder, so a second
    // call sees what the first model stored; the power source is fixed off the charger at 90
    // percent.
    test::LiveModelSetup configuration(fs::path executable = "/opt/tarnel/bin/tarnel") {
        return test::liveModelConfiguration(
            folder.path(), std::make_shared<FixedPowerSource>(PowerSnapshot{false, 90}), logger,
            nullptr, std::move(executable));
    }

    // Bound first so the shared Qt application exists before any model is made.
    QCoreApplication& application = test::qtApplication();
    test::ScratchFolder folder;
    std::shared_ptr<test::RecordingLogger> logger = std::make_shared<test::RecordingLogger>();
    // The path the live model is expected to store into: the tests read its bytes and permission
    // bits directly.
    fs::path defaultsFile = JSONDefaultsFile::fileIn(folder.path() / "config", "Tarnel");
};

// Drops the charger requirement so a start on the fixed battery source is allowed, and sets the
// short battery limit that ends it.
SessionSettings batteryLimitedSettings() {
    auto settings = SessionSettings::defaults();
    settings.energy.requiresACPower = false;
    settings.energy.batteryTimeLimit = kBatteryTimeLimit;
    return settings;
}

// The inner block destroys the first model before the relaunch, so every value it stored is on
// disk when the second model reads the folder.
TEST_F(AppModelLiveTest, runsATimerSessionOnTheRealDeadlineAndTheNextLaunchReadsTheChoices) {
    {
        auto model = test::liveModel(configuration());
        EXPECT_FALSE(model->didFinishOnboarding());
        model->updateSettings(batteryLimitedSettings());
        model->setKeepsDisplayAwake(true);
        model->setPlaysHeatAlarm(false);
        model->setShowsRemainingTimeInMenuBar(true);
        model->finishOnboarding();

        model->start();
        ASSERT_TRUE(model->isActive());
        // With no plan chosen the default is a one-hour timer; it only confirms the session
        // started from the default preferences.
        EXPECT_EQ(model->session()->plan, SessionPlan::timer(Seconds{3'600}));
        EXPECT_TRUE(model->session()->options.keepsDisplayAwake);
        // Turns the real Qt loop until the timerfd deadline fires, about 1.5 seconds in; this
        // fails if the deadline never ends the session.
        ASSERT_TRUE(test::runQtLoopUntil([&] { return !model->isActive(); }));
        // The reason must be the battery limit, not the timer, since 1.5 seconds passes long
        // before 3,600.
        EXPECT_EQ(model->coordinator().state().lastEnd()->reason, EndReason::batteryTimeLimit());
        EXPECT_TRUE(model->visibleGuardrailEnd().has_value());
    }
    // Owner read and write only, group and others nothing.
    EXPECT_EQ(test::permissionBits(defaultsFile), 0600u);

    auto relaunched = test::liveModel(configuration());
    EXPECT_EQ(relaunched->coordinator().settings(), batteryLimitedSettings());
    EXPECT_TRUE(relaunched->preferences().options.keepsDisplayAwake);
    EXPECT_FALSE(relaunched->playsHeatAlarm());
    EXPECT_TRUE(relaunched->showsRemainingTimeInMenuBar());
    EXPECT_TRUE(relaunched->didFinishOnboarding());
    EXPECT_FALSE(relaunched->isActive());
    // An empty log means no read or write of the file failed across both launches.
    EXPECT_TRUE(logger->lines.empty());
}

TEST_F(AppModelLiveTest, aDamagedDefaultsFileStartsWithDefaultsAndIsKeptUntilAChange) {
    // Truncated JSON, so the file cannot be parsed at launch.
    test::writeFileContents(defaultsFile, "{\"sessionSettings\": {\"data\": ");
    auto model = test::liveModel(configuration());
    EXPECT_EQ(model->coordinator().settings(), SessionSettings::defaults());
    EXPECT_EQ(model->preferences(), SessionPreferences::defaults());
    EXPECT_TRUE(model->playsHeatAlarm());
    // Exactly one line, for the failed read.
    EXPECT_EQ(logger->lines.size(), 1u);
    // Loading alone does not rewrite the damaged file; it stays byte for byte until a value
    // changes.
    EXPECT_EQ(test::fileContents(defaultsFile), "{\"sessionSettings\": {\"data\": ");

    // The first change writes a sound file, so the next launch reads the new value instead of
    // defaults.
    model->setPlaysHeatAlarm(false);
    EXPECT_FALSE(test::liveModel(configuration())->playsHeatAlarm());
}

TEST_F(AppModelLiveTest, theLoginItemRunsTheApplicationAtItsOwnPath) {
    auto model = test::liveModel(configuration("/opt/tarnel/bin/tarnel"));
    EXPECT_FALSE(model->loginItem().isEnabled());
    model->loginItem().setEnabled(true);
    EXPECT_TRUE(model->loginItem().isEnabled());
    const auto entry =
        test::fileContents(folder.path() / "config/autostart/com.vornstead.app.desktop");
    // Newlines on both sides make the match cover the whole Exec line, so a longer or shorter path
    // would not pass.
    EXPECT_NE(entry.find("\nExec=/opt/tarnel/bin/tarnel\n"), std::string::npos);
}

TEST_F(AppModelLiveTest, connectingAnAgentFromTheBuildTreeInstallsTheRelayToolOfThisBuild) {
    const auto application = test::buildApplicationFolder() / "tarnel";
    const auto builtTool = test::buildApplicationFolder() / "tarnel-agent";
    // Needs a built relay tool in the build folder; without it the comparison below means nothing,
    // so the test stops here.
    ASSERT_TRUE(fs::exists(builtTool)) << "the build puts its relay tool beside the application";
    // The agent's folder under the scratch home is what lets the connect call below succeed.
    fs::create_directories(folder.path() / "home" / ".claude");

    auto model = test::liveModel(configuration(application));
    ASSERT_TRUE(model->agentIntegration().connect(AgentKind::claudeCode).has_value());
    const auto installed = folder.path() / "data" / "Tarnel" / "tarnel-agent";
    // The installed copy must hold the same bytes as the tool this build produced.
    EXPECT_EQ(test::fileContents(installed), test::fileContents(builtTool));
    EXPECT_TRUE(model->agentIntegration().hasConnectedAgent());
}

} // namespace
} // namespace tarnel
