// The settings pages' adapter on the live model in a temporary home: agent files connected and
// disconnected through the Agent page, failures shown with the file left as it was, and page
// writes that reach the coordinator and the next launch.
#include "LiveModelConfiguration.h"
#include "Model/AppModel.h"
#include "Panel/Views/Format.h"
#include "QtTestLoop.h"
#include "ScratchFolder.h"
#include "Settings/SettingsPagesAdapter.h"
#include "System/Monitors/FixedSources.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tarnel {
namespace {

namespace fs = std::filesystem;

// Returns an empty string for every date, so any text the adapter formats does not depend on the
// clock.
class NoShortTime final : public ShortTimeFormatting {
public:
    std::string shortTime(Date) const override { return ""; }
};

// Binary mode reads the bytes exactly as stored, with no newline translation, so files can be
// compared byte for byte.
std::string contentsOf(const fs::path& file) {
    std::ifstream in{file, std::ios::binary};
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the parent folders first, such as home/.claude, because the scratch home starts empty.
void write(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream{file, std::ios::binary} << text;
}

class SettingsPagesAdapterTest : public ::testing::Test {
protected:
    // Each model built from this configuration uses the same scratch folder, so a second model
    // reads what the first one wrote. A fixed power source keeps battery readings steady.
    test::LiveModelSetup configuration() {
        return test::liveModelConfiguration(
            folder.path(), std::make_shared<FixedPowerSource>(PowerSnapshot{true, 90}));
    }
    fs::path home() const { return folder.path() / "home"; }
    fs::path claudeFile() const { return home() / ".claude" / "settings.json"; }

    std::unique_ptr<SettingsPagesAdapter> pagesOf(AppModel& model) {
        return std::make_unique<SettingsPagesAdapter>(model, nullptr, format, home().string(),
                                                      "Tarnel");
    }
    // at() throws when the row is missing, which fails the test instead of reading past the end.
    static SettingsAgentRowValue agentRow(SettingsPagesAdapter& pages, int index) {
        return pages.agent().view().rows.at(index);
    }

    QCoreApplication& application = test::qtApplication();
    test::ScratchFolder folder;
    NoShortTime shortTime;
    Format format{shortTime, "en"};
};

TEST_F(SettingsPagesAdapterTest, connectsAndDisconnectsARealAgentFileKeepingTheUsersBytes) {
    // The layout is unusual on purpose, so the byte comparison after disconnecting shows the file
    // was restored exactly, not just rewritten with the same keys.
    const std::string original = "{\n  \"theme\": \"dark\",\n  \"model\": \"opus\"\n}\n";
    write(claudeFile(), original);
    auto model = test::liveModel(configuration());
    auto pages = pagesOf(*model);
    // The integration refreshes before the page, so the row reflects the file on disk before the
    // sheet is opened.
    model->agentIntegration().refresh();
    pages->agent().refresh();
    EXPECT_EQ(agentRow(*pages, 0).status, "Not connected");

    pages->agent().openConnectSheet(AgentKinds::ClaudeCode);
    ASSERT_TRUE(pages->agent().view().hasSheet);
    const ConnectSheetValue sheet = pages->agent().view().sheet;
    EXPECT_EQ(sheet.explanation,
              "These lines will be added to ~/.claude/settings.json. A backup is made first, and "
              "nothing already there is changed.");
    // Connecting Claude Code asks for no later approval, unlike Codex in the cancel test below.
    EXPECT_TRUE(sheet.approvalLine.isEmpty());
    pages->agent().confirmConnect();

    EXPECT_FALSE(pages->agent().view().hasSheet);
    EXPECT_TRUE(pages->agent().view().failureMessage.isEmpty());
    EXPECT_EQ(agentRow(*pages, 0).status, "Connected");
    const std::string connected = contentsOf(claudeFile());
    // The user's own key is still there, with the hooks added beside it.
    EXPECT_NE(connected.find("\"theme\": \"dark\""), std::string::npos);
    EXPECT_NE(connected.find("hooks"), std::string::npos);

    pages->agent().disconnect(AgentKinds::ClaudeCode);
    EXPECT_EQ(agentRow(*pages, 0).status, "Not connected");
    EXPECT_EQ(contentsOf(claudeFile()), original);
}

TEST_F(SettingsPagesAdapterTest, aFailedConnectShowsTheAlertAndLeavesTheFileAsItWas) {
    // The JSON is cut off and cannot be parsed, so connecting must fail without touching the file.
    const std::string damaged = "{ \"theme\": \"dark\", ";
    write(claudeFile(), damaged);
    auto model = test::liveModel(configuration());
    auto pages = pagesOf(*model);

    pages->agent().openConnectSheet(AgentKinds::ClaudeCode);
    pages->agent().confirmConnect();

    EXPECT_FALSE(pages->agent().view().hasSheet);
    EXPECT_EQ(pages->agent().view().failureMessage,
              "Its settings file couldn't be read, so it was left untouched. Fix the file, then "
              "try again.");
    // A file that cannot be read is reported as changed by hand, not as not connected.
    EXPECT_EQ(agentRow(*pages, 0).status, "Changed by hand");
    EXPECT_EQ(contentsOf(claudeFile()), damaged);
    pages->agent().dismissFailure();
    EXPECT_TRUE(pages->agent().view().failureMessage.isEmpty());
}

TEST_F(SettingsPagesAdapterTest, cancellingTheSheetWritesNothing) {
    write(claudeFile(), "{}\n");
    auto model = test::liveModel(configuration());
    auto pages = pagesOf(*model);
    pages->agent().openConnectSheet(AgentKinds::Codex);
    EXPECT_EQ(pages->agent().view().sheet.approvalLine,
              "Next time you open Codex, approve the new hook with /hooks.");
    pages->agent().cancelConnectSheet();
    EXPECT_FALSE(pages->agent().view().hasSheet);
    EXPECT_TRUE(pages->agent().view().failureMessage.isEmpty());
    EXPECT_EQ(contentsOf(claudeFile()), "{}\n");
    // Cancelling leaves the Codex folder uncreated, which shows nothing was written for it.
    EXPECT_FALSE(fs::exists(home() / ".codex"));
}

TEST_F(SettingsPagesAdapterTest, pageWritesReachTheCoordinatorAndTheNextLaunch) {
    {
        auto model = test::liveModel(configuration());
        auto pages = pagesOf(*model);
        pages->power().setStopsOnLowBattery(true);
        pages->power().stepThreshold(true);
        pages->power().setLimitsBatteryTime(true);
        pages->power().stepBatteryTimeLimit(false);
        pages->closedLid().setContinuesOnBattery(true);
        pages->agent().selectEndAction(EndActions::ShutDown);
        pages->agent().stepGraceDelay(true);
        pages->agent().stepSafetyCap(true);
        pages->agent().setWaitingCountsAsDone(false);
        pages->general().setShowsRemainingTime(true);
        pages->general().setPlaysHeatAlarm(false);

        const auto& settings = model->coordinator().settings();
        // One step up from the threshold of 20 gives 25. One step down from the time limit of 3600
        // seconds gives 2700, so the steps are 5 and 900.
        EXPECT_EQ(settings.energy.lowBatteryThreshold, 25);
        EXPECT_EQ(settings.energy.batteryTimeLimit, Seconds{2700});
    }
    auto relaunched = test::liveModel(configuration());
    const auto& settings = relaunched->coordinator().settings();
    EXPECT_TRUE(settings.energy.stopsOnLowBattery);
    EXPECT_EQ(settings.energy.lowBatteryThreshold, 25);
    EXPECT_EQ(settings.energy.batteryTimeLimit, Seconds{2700});
    EXPECT_TRUE(settings.closedLid.continuesOnBattery);
    EXPECT_EQ(settings.agents.endAction, AgentEndAction::shutDown);
    // One step up from the two-minute grace delay of 120 seconds gives 180.
    EXPECT_EQ(settings.agents.graceDelay, 180.0);
    EXPECT_EQ(settings.agentSafetyCap, Seconds{13 * 3600});
    EXPECT_FALSE(settings.agents.waitingCountsAsFinished);
    EXPECT_TRUE(relaunched->showsRemainingTimeInMenuBar());
    EXPECT_FALSE(relaunched->playsHeatAlarm());
}

TEST_F(SettingsPagesAdapterTest, theRowsAppearWithTheirSwitches) {
    auto model = test::liveModel(configuration());
    auto pages = pagesOf(*model);
    pages->power().setStopsOnLowBattery(false);
    pages->power().setLimitsBatteryTime(false);
    // The view may update through the Qt event loop, so the loop runs until the change appears.
    test::runQtLoopUntil([&] { return !pages->power().view().hasThreshold; });
    EXPECT_FALSE(pages->power().view().hasThreshold);
    EXPECT_FALSE(pages->power().view().hasTimeLimit);
    // Hidden rows carry default-constructed stepper values, not stale ones.
    EXPECT_EQ(pages->power().view().threshold, SettingsStepperValue{});
    EXPECT_EQ(pages->power().view().timeLimit, SettingsStepperValue{});
    pages->power().setStopsOnLowBattery(true);
    pages->power().setLimitsBatteryTime(true);
    test::runQtLoopUntil([&] { return pages->power().view().hasTimeLimit; });
    const PowerPageValue power = pages->power().view();
    EXPECT_TRUE(power.hasThreshold);
    EXPECT_EQ(power.threshold.value, "20 %");
    // The expected text comes from the same Format the adapter uses, so it follows that wording
    // for 3600 seconds.
    EXPECT_EQ(power.timeLimit.value, QString::fromStdString(format.duration(Seconds{3600})));
}

} // namespace
} // namespace tarnel
