// Software updates: the model's mirrors of an updater, and the feed updater's scheduled and
// manual checks against a feed server on the loopback address.
#include "FakeDeadlineScheduler.h"
#include "FeedServer.h"
#include "General/Updates/AppUpdates.h"
#include "General/Updates/FeedUpdater.h"
#include "ManualClock.h"
#include "MemoryDefaults.h"
#include "Observation/ObservationTracking.h"
#include "QtTestLoop.h"
#include "RecordingLogger.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

// A fixed reference time in Unix seconds. ScriptedUpdater's last check and the feed tests' manual
// clock both start from it.
constexpr double kNowSeconds = 1'780'000'000;

// An updater whose switches and moments a test drives by hand.
class ScriptedUpdater final : public Updater {
public:
    // Keeps the callbacks AppUpdates installs, so a test can fire them directly, as
    // updater->events.willShowUpdate does below.
    void setEvents(Events newEvents) override { events = std::move(newEvents); }
    void start() override { ++starts; }
    bool automaticallyChecks() const override { return checks; }
    // beforeSwitch runs before checks changes. This lets a test read AppUpdates' mirror at the
    // moment the updater's setter is called.
    void setAutomaticallyChecks(bool on) override {
        if (beforeSwitch) {
            beforeSwitch();
        }
        checks = on;
    }
    bool automaticallyDownloads() const override { return downloads; }
    void setAutomaticallyDownloads(bool on) override { downloads = on; }
    std::optional<Date> lastCheckDate() const override { return lastCheck; }
    // Only counts calls; here a manual check produces no events of its own.
    void checkForUpdates() override { ++manualChecks; }

    Events events;
    int starts = 0;
    int manualChecks = 0;
    // Both switches start on, and the last check is an hour before kNowSeconds.
    bool checks = true;
    bool downloads = true;
    std::optional<Date> lastCheck = dateFromUnixSeconds(kNowSeconds - 3'600);
    std::function<void()> beforeSwitch;
};

class AppUpdatesTest : public ::testing::Test {
protected:
    // The raw pointer is taken before the unique_ptr moves into AppUpdates, which then owns the
    // updater. The pointer stays valid for as long as updates lives.
    AppUpdatesTest() {
        auto owned = std::make_unique<ScriptedUpdater>();
        updater = owned.get();
        updates = std::make_unique<AppUpdates>(std::move(owned));
        // Versions found and sightings are recorded only from here on, after construction.
        updates->setOnUpdateFound([this](const std::string& version) { found.push_back(version); });
        updates->setOnUpdateSeen([this] { ++seen; });
    }

    ScriptedUpdater* updater = nullptr;
    std::unique_ptr<AppUpdates> updates;
    std::vector<std::string> found;
    int seen = 0;
};

TEST_F(AppUpdatesTest, startsTheUpdaterAndMirrorsItsSwitchesAndLastCheck) {
    // Constructing AppUpdates alone starts the updater exactly once.
    EXPECT_EQ(updater->starts, 1);
    EXPECT_TRUE(updates->automaticallyChecks());
    EXPECT_TRUE(updates->automaticallyInstalls());
    EXPECT_EQ(updates->lastCheck(), updater->lastCheck);
}

TEST_F(AppUpdatesTest, theUpdatersSwitchTurnsBeforeTheMirror) {
    std::optional<bool> mirrorWhenSwitched;
    // The hook runs inside the updater's setter. Seeing true there shows that AppUpdates switches
    // the updater before changing its own copy.
    updater->beforeSwitch = [&] {
        mirrorWhenSwitched = updates->automaticallyChecks();
    };
    updates->setAutomaticallyChecks(false);
    EXPECT_EQ(mirrorWhenSwitched, true);
    EXPECT_FALSE(updater->checks);
    EXPECT_FALSE(updates->automaticallyChecks());
    updates->setAutomaticallyInstalls(false);
    EXPECT_FALSE(updater->downloads);
    EXPECT_FALSE(updates->automaticallyInstalls());
}

TEST_F(AppUpdatesTest, onlyAnUpdateFoundByAScheduledCheckIsAnnounced) {
    // Only the call passing false reaches onUpdateFound. checkNow goes to the updater's manual
    // check instead.
    updater->events.willShowUpdate("2.1", false);
    updater->events.willShowUpdate("2.2", true);
    EXPECT_EQ(found, (std::vector<std::string>{"2.1"}));
    updates->checkNow();
    EXPECT_EQ(updater->manualChecks, 1);
}

TEST_F(AppUpdatesTest, theUsersAttentionAndTheSessionsEndCountAsSeen) {
    // Each of the two events counts as one sighting, giving 2.
    updater->events.didReceiveAttention();
    updater->events.willFinishSession();
    EXPECT_EQ(seen, 2);
}

TEST_F(AppUpdatesTest, aFinishedCycleRefreshesTheLastCheckAndAnUnchangedOneNotifiesNobody) {
    bool notified = false;
    // The observation tracking records the read of lastCheck and calls the second lambda when it
    // changes. A cycle that leaves the updater's date as it was must not notify.
    withObservationTracking([&] { (void)updates->lastCheck(); }, [&] { notified = true; });
    updater->events.didFinishCycle();
    EXPECT_FALSE(notified);

    // Moving the updater's date forward an hour makes the next cycle change the mirror and notify.
    updater->lastCheck = dateFromUnixSeconds(kNowSeconds);
    updater->events.didFinishCycle();
    EXPECT_TRUE(notified);
    EXPECT_EQ(updates->lastCheck(), dateFromUnixSeconds(kNowSeconds));
}

TEST(NoFeedUpdaterTest, answersThatThereIsNoFeedAndLeavesNoCheckDate) {
    // NoFeedUpdater keeps its switches in the shared MemoryDefaults.
    AppUpdates updates(std::make_unique<NoFeedUpdater>(std::make_shared<test::MemoryDefaults>()));
    std::vector<std::string> found;
    updates.setOnUpdateFound([&](const std::string& version) { found.push_back(version); });
    // Before any check there is no user answer. checkNow then answers noFeed at once, with no
    // version, no announcement and no check date.
    EXPECT_EQ(updates.userCheck(), std::nullopt);
    updates.checkNow();
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(updates.lastCheck(), std::nullopt);
    EXPECT_EQ(updates.userCheck(), (UpdateCheckResult{UpdateCheckResult::Outcome::noFeed, {}}));
}

TEST(NoFeedUpdaterTest, keepsItsSwitchesUnderTheUpdatersKeys) {
    // The inner scope destroys the first AppUpdates before a second one reads the same defaults,
    // as a relaunch would.
    const auto defaults = std::make_shared<test::MemoryDefaults>();
    {
        AppUpdates updates(std::make_unique<NoFeedUpdater>(defaults));
        EXPECT_FALSE(updates.automaticallyChecks());
        EXPECT_FALSE(updates.automaticallyInstalls());
        updates.setAutomaticallyChecks(true);
        updates.setAutomaticallyInstalls(true);
    }
    // The switches are stored under these literal key names, and the relaunch below reads them
    // from there.
    EXPECT_EQ(defaults->boolean("SUEnableAutomaticChecks"), true);
    EXPECT_EQ(defaults->boolean("SUAutomaticallyUpdate"), true);

    AppUpdates relaunched(std::make_unique<NoFeedUpdater>(defaults));
    EXPECT_TRUE(relaunched.automaticallyChecks());
    EXPECT_TRUE(relaunched.automaticallyInstalls());
}

// A minimal feed with one item that carries the version and a download link. The link is the
// address a user's check opens.
std::string feedWith(const std::string& version) {
    return "<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
           "<item><sparkle:version>" +
           version +
           "</sparkle:version><link>http://127.0.0.1/download</link></item>"
           "</channel></rss>";
}

class FeedUpdaterTest : public ::testing::Test {
protected:
    // Each call builds a fresh updater on the fixture's shared defaults, clock, scheduler and
    // logger. The tests use this to model a relaunch.
    std::unique_ptr<AppUpdates> makeUpdates(const std::string& path) {
        auto updates = std::make_unique<AppUpdates>(std::make_unique<FeedUpdater>(
            FeedUpdater::Configuration{
                .feed = server.address(path),
                .currentVersion = "1.0.0",
                .openURL = [this](const std::string& address) { opened.push_back(address); },
            },
            defaults, clock, scheduler, logger));
        updates->setOnUpdateFound([this](const std::string& version) { found.push_back(version); });
        updates->setOnUpdateSeen([this] { ++seen; });
        return updates;
    }

    // Runs the armed check due now and waits for its cycle to finish.
    void runScheduledCheck(AppUpdates& updates) {
        // Advancing the clock one second puts now past the armed deadline, so fireNext runs the
        // check. The loop then spins until the reply changes lastCheck.
        const auto before = updates.lastCheck();
        clock->advance(Seconds{1});
        ASSERT_TRUE(scheduler.fireNext(clock->now()));
        ASSERT_TRUE(test::runQtLoopUntil([&] { return updates.lastCheck() != before; }));
    }

    // Members are built in declaration order, so the Qt application exists before the server's
    // QTcpServer is made.
    QCoreApplication& application = test::qtApplication();
    test::FeedServer server;
    std::shared_ptr<test::ManualClock> clock =
        std::make_shared<test::ManualClock>(dateFromUnixSeconds(kNowSeconds));
    test::FakeDeadlineScheduler scheduler;
    std::shared_ptr<test::MemoryDefaults> defaults = std::make_shared<test::MemoryDefaults>();
    test::RecordingLogger logger;
    std::vector<std::string> found;
    std::vector<std::string> opened;
    int seen = 0;
};

TEST_F(FeedUpdaterTest, aScheduledCheckAnnouncesANewerVersionAndArmsTheNextDaysCheck) {
    server.serve("/feed.xml", {200, feedWith("1.2"), ""});
    auto updates = makeUpdates("/feed.xml");
    EXPECT_TRUE(updates->automaticallyChecks());
    // With no stored last check, the first check is due at the current time.
    EXPECT_EQ(scheduler.nextDeadline(), clock->now());

    runScheduledCheck(*updates);
    EXPECT_EQ(found, (std::vector<std::string>{"1.2"}));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(seen, 0);
    // The cycle is dated at the advanced clock, one second after kNowSeconds.
    EXPECT_EQ(updates->lastCheck(), clock->now());
    // The next deadline is measured from that check, one kCheckInterval later.
    EXPECT_EQ(scheduler.nextDeadline(), *updates->lastCheck() + FeedUpdater::kCheckInterval);
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(FeedUpdaterTest, theUsersCheckOpensTheDownloadPageAndCountsAsSeen) {
    server.serve("/feed.xml", {200, feedWith("1.2"), ""});
    auto updates = makeUpdates("/feed.xml");
    updates->checkNow();
    ASSERT_TRUE(test::runQtLoopUntil([&] { return updates->lastCheck().has_value(); }));
    EXPECT_TRUE(found.empty());
    // A user's check opens the feed item's link instead of announcing the version through
    // onUpdateFound, and seen reaches 2.
    EXPECT_EQ(opened, (std::vector<std::string>{"http://127.0.0.1/download"}));
    EXPECT_EQ(seen, 2);
}

// The answer of a check the user asked for, whatever the feed holds.
struct AnswerCase {
    std::string name;
    int status;
    std::string body;
    UpdateCheckResult answer;
};

class FeedUpdaterAnswerTest : public FeedUpdaterTest,
                              public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(FeedUpdaterAnswerTest, theUsersCheckIsAlwaysAnswered) {
    server.serve("/feed.xml", {GetParam().status, GetParam().body, ""});
    auto updates = makeUpdates("/feed.xml");
    updates->checkNow();
    // The answer is checking as soon as checkNow returns, before any reply arrives. The loop then
    // waits for any other outcome.
    EXPECT_EQ(updates->userCheck(), (UpdateCheckResult{UpdateCheckResult::Outcome::checking, {}}));
    ASSERT_TRUE(test::runQtLoopUntil([&] {
        return updates->userCheck() &&
               updates->userCheck()->outcome != UpdateCheckResult::Outcome::checking;
    }));
    EXPECT_EQ(updates->userCheck(), GetParam().answer);
}

// 1.2 is newer than the configured 1.0.0, and an equal version is up to date. An unfinished XML
// body and a 404 both end in failed, so the check does not stay on checking.
INSTANTIATE_TEST_SUITE_P(
    Feeds, FeedUpdaterAnswerTest,
    ::testing::Values(AnswerCase{"newerVersion", 200, feedWith("1.2"),
                                 UpdateCheckResult{UpdateCheckResult::Outcome::updateFound, "1.2"}},
                      AnswerCase{"sameVersion", 200, feedWith("1.0.0"),
                                 UpdateCheckResult{UpdateCheckResult::Outcome::upToDate, {}}},
                      AnswerCase{"brokenFeed", 200, "<rss><channel><item>",
                                 UpdateCheckResult{UpdateCheckResult::Outcome::failed, {}}},
                      AnswerCase{"missingFeed", 404, "",
                                 UpdateCheckResult{UpdateCheckResult::Outcome::failed, {}}}),
    [](const auto& info) { return info.param.name; });

// With no current keys stored, the values under the earlier keys are used, and checks being off
// arms nothing. Turning checks on writes the current key, which a fresh updater then reads.
TEST_F(FeedUpdaterTest, switchesKeptByEarlierBuildsAreReadUntilRewritten) {
    defaults->setValue(FeedUpdater::kEarlierAutomaticallyChecksKey, false);
    defaults->setValue(FeedUpdater::kEarlierAutomaticallyDownloadsKey, true);
    auto updates = makeUpdates("/feed.xml");
    EXPECT_FALSE(updates->automaticallyChecks());
    EXPECT_TRUE(updates->automaticallyInstalls());
    EXPECT_EQ(scheduler.armedCount(), 0u);
    updates->setAutomaticallyChecks(true);
    EXPECT_EQ(defaults->boolean("SUEnableAutomaticChecks"), true);
    EXPECT_TRUE(makeUpdates("/feed.xml")->automaticallyChecks());
}

// The failed parse leaves exactly one error line in category updates, and the next check is still
// armed.
TEST_F(FeedUpdaterTest, aFailedCheckIsLoggedAndStillDatesTheCycle) {
    server.serve("/feed.xml", {200, "<rss><channel><item>", ""});
    auto updates = makeUpdates("/feed.xml");
    runScheduledCheck(*updates);
    EXPECT_TRUE(found.empty());
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].category, "updates");
    EXPECT_EQ(logger.lines[0].level, LogLevel::error);
    EXPECT_EQ(scheduler.armedCount(), 1u);
}

// Turning checks off arms nothing. A relaunch keeps both switches and arms nothing until checks
// are turned back on, which arms one check.
TEST_F(FeedUpdaterTest, theSwitchesAreKeptAndAutomaticChecksOffArmNothing) {
    auto updates = makeUpdates("/feed.xml");
    updates->setAutomaticallyChecks(false);
    updates->setAutomaticallyInstalls(true);
    EXPECT_EQ(scheduler.armedCount(), 0u);
    EXPECT_EQ(defaults->boolean("SUEnableAutomaticChecks"), false);

    auto relaunched = makeUpdates("/feed.xml");
    EXPECT_FALSE(relaunched->automaticallyChecks());
    EXPECT_TRUE(relaunched->automaticallyInstalls());
    EXPECT_EQ(scheduler.armedCount(), 0u);
    relaunched->setAutomaticallyChecks(true);
    EXPECT_EQ(scheduler.armedCount(), 1u);
}

// When the next scheduled check is due, from the last check of an earlier launch.
struct DueCase {
    std::string name;
    // lastCheckAgo is in seconds before kNowSeconds, and nullopt stores no date. dueIn is in
    // seconds from now.
    std::optional<double> lastCheckAgo;
    double dueIn;
};

class FeedUpdaterDueTest : public FeedUpdaterTest, public ::testing::WithParamInterface<DueCase> {};

TEST_P(FeedUpdaterDueTest, armsTheNextCheckOneIntervalAfterTheLast) {
    if (GetParam().lastCheckAgo) {
        // The last check is stored as a plain number of Unix seconds.
        defaults->setValue(FeedUpdater::kLastCheckKey, kNowSeconds - *GetParam().lastCheckAgo);
    }
    auto updates = makeUpdates("/feed.xml");
    EXPECT_EQ(scheduler.nextDeadline(), clock->now() + Seconds{GetParam().dueIn});
}

// With a one-day interval of 86400 seconds, an hour-old check is due in 86400 - 3600 = 82800
// seconds. A check two days old is already overdue, so it is due now. A check dated two days in
// the future is due one full interval from now, not three days ahead.
INSTANTIATE_TEST_SUITE_P(Due, FeedUpdaterDueTest,
                         ::testing::Values(DueCase{"neverChecked", std::nullopt, 0},
                                           DueCase{"checkedAnHourAgo", 3'600, 86'400 - 3'600},
                                           DueCase{"checkedTwoDaysAgo", 172'800, 0},
                                           DueCase{"checkedInTheFuture", -172'800, 86'400}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tarnel
