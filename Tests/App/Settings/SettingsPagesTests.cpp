// The settings pages' rules: stepper bounds and steps, status rows, footers and sheet texts.
#include "CaseName.h"
#include "Panel/Views/Format.h"
#include "Panel/Views/ShortTimeFormatting.h"
#include "Settings/SettingsPages.h"
#include "Texts/Common.h"
#include "Texts/Settings.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

// Durations need no time of day; the settings pages never show one.
class BlankShortTime final : public ShortTimeFormatting {
public:
    // Returns an empty string for every date, so any text built from a Format here depends on
    // durations and the "en" locale alone.
    std::string shortTime(Date) const override { return ""; }
};

// Pairs the blank time formatter with an English Format. The member order matters: shortTime is
// declared first, so it is constructed before format takes a reference to it and is destroyed
// after it.
struct EnglishFormat {
    BlankShortTime shortTime;
    // The Format reads times through the shortTime member above and words everything in English.
    Format format{shortTime, "en"};
};

// Builds Seconds from a count of minutes, so cases can be written as minutes(45) instead of 2700
// seconds; fractions are allowed, and minutes(90) gives 5400 seconds.
constexpr Seconds minutes(double m) {
    return Seconds{m * 60};
}
// Builds Seconds from hours; hours(7.75) is 27900 seconds, or 7 h 45 min, which is one
// fifteen-minute step below eight hours.
constexpr Seconds hours(double h) {
    return Seconds{h * 3600};
}

// ---- Battery threshold ----

struct ThresholdCase {
    const char* name;
    // The raw stored percentage, which may lie outside the stepper's range or off its grid of
    // fives.
    std::int64_t stored;
    // The text the stepper should show, and also what it should speak.
    std::string value;
    // An empty optional means the stepper cannot go lower from the normalized value.
    std::optional<int> decremented;
    // An empty optional means the stepper cannot go higher from the normalized value.
    std::optional<int> incremented;
};
TARNEL_PRINTS_CASE_NAME(ThresholdCase)

class ThresholdStepperTest : public ::testing::TestWithParam<ThresholdCase> {};

// The stored value is first normalized, and both neighbours are then computed from the normalized
// value rather than from the stored one.
TEST_P(ThresholdStepperTest, StepsFromTheNormalizedValue) {
    const auto& c = GetParam();
    // Takes a 64-bit integer, so stored values far outside 10–80 still reach the clamping logic.
    const auto state = power_page::threshold(c.stored);
    EXPECT_EQ(state.value, c.value);
    // The spoken value is expected to match the shown text, percent sign included.
    EXPECT_EQ(state.spokenValue, c.value);
    EXPECT_EQ(state.decremented, c.decremented);
    EXPECT_EQ(state.incremented, c.incremented);
}

// The cases show the bounds 10 and 80 and the step of 5. A stored 23 rounds to 25 and then steps
// to 20 or 30; 2 is shown as 10 with no step down; 95 is shown as 80 with no step up.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, ThresholdStepperTest,
    ::testing::Values(ThresholdCase{"StoredDefault", 20, "20 %", 15, 25},
                      ThresholdCase{"AtMinimum", 10, "10 %", std::nullopt, 15},
                      ThresholdCase{"AtMaximum", 80, "80 %", 75, std::nullopt},
                      ThresholdCase{"OffGridRoundsToNearest", 23, "25 %", 20, 30},
                      ThresholdCase{"BelowRangeShownAtMinimum", 2, "10 %", std::nullopt, 15},
                      ThresholdCase{"AboveRangeShownAtMaximum", 95, "80 %", 75, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Battery time limit ----

struct TimeLimitCase {
    const char* name;
    // The current limit; the expected texts are derived from it through the same Format rather
    // than written out.
    Seconds limit;
    std::optional<Seconds> decremented;
    std::optional<Seconds> incremented;
};
TARNEL_PRINTS_CASE_NAME(TimeLimitCase)

class BatteryTimeLimitStepperTest : public ::testing::TestWithParam<TimeLimitCase> {};

// The limit steps by fifteen minutes and is clamped to the range fifteen minutes to eight hours. A
// step that would cross a bound lands on the bound, and a step from the bound itself is empty.
TEST_P(BatteryTimeLimitStepperTest, StaysWithinFifteenMinutesAndEightHours) {
    const EnglishFormat english;
    const auto& c = GetParam();
    const auto state = power_page::batteryTimeLimit(c.limit, english.format);
    EXPECT_EQ(state.decremented, c.decremented);
    EXPECT_EQ(state.incremented, c.incremented);
    // Shown and spoken texts come from Format::duration and Format::spoken, so these checks tie
    // the stepper to the formatter and do not fix any wording.
    EXPECT_EQ(state.value, english.format.duration(c.limit));
    EXPECT_EQ(state.spokenValue, english.format.spoken(c.limit));
}

// 20 min steps down to 15 (20 − 15 = 5 is below the floor) but up to 35, so values off the grid
// are not snapped. 7 h 55 min steps down to 7 h 40 min and up to exactly 8 h.
INSTANTIATE_TEST_SUITE_P(
    Limits, BatteryTimeLimitStepperTest,
    ::testing::Values(TimeLimitCase{"OneHour", hours(1), minutes(45), minutes(75)},
                      TimeLimitCase{"AtFifteenMinutes", minutes(15), std::nullopt, minutes(30)},
                      TimeLimitCase{"AtEightHours", hours(8), hours(7.75), std::nullopt},
                      TimeLimitCase{"TwentyMinutesStepsDownToTheFloor", minutes(20), minutes(15),
                                    minutes(35)},
                      TimeLimitCase{"JustUnderEightHoursStopsAtEight", hours(8) - minutes(5),
                                    hours(8) - minutes(20), hours(8)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Agent delay and safety limit ----

struct GraceCase {
    const char* name;
    // The current delay in seconds; zero is the None setting.
    Seconds delay;
    // True when the shown value must read exactly "None".
    bool readsNone;
    std::optional<Seconds> decremented;
    std::optional<Seconds> incremented;
};
TARNEL_PRINTS_CASE_NAME(GraceCase)

class GraceDelayStepperTest : public ::testing::TestWithParam<GraceCase> {};

// The delay moves by sixty seconds between zero and fifteen minutes. A step below zero lands on
// zero, and a step from zero or from fifteen minutes is empty.
TEST_P(GraceDelayStepperTest, StepsByAMinuteBetweenNoneAndFifteenMinutes) {
    const EnglishFormat english;
    const auto& c = GetParam();
    const auto state = agent_page::graceDelay(c.delay, english.format);
    // Only checks whether the text is "None", and streams the actual text on failure, so non-zero
    // wording is left to the formatter.
    EXPECT_EQ(state.value == "None", c.readsNone) << state.value;
    // Even at zero the spoken value comes from Format::spoken, not from the word "None" shown on
    // screen.
    EXPECT_EQ(state.spokenValue, english.format.spoken(c.delay));
    EXPECT_EQ(state.decremented, c.decremented);
    EXPECT_EQ(state.incremented, c.incremented);
}

// The cases show that steps are not snapped to whole minutes: 90 s goes to 30 s and 150 s, and 30
// s goes to 0, because 30 − 60 is clamped to the floor.
INSTANTIATE_TEST_SUITE_P(
    Delays, GraceDelayStepperTest,
    ::testing::Values(
        GraceCase{"ZeroReadsNone", Seconds{0}, true, std::nullopt, minutes(1)},
        GraceCase{"NinetySecondsStepsToThirty", Seconds{90}, false, Seconds{30}, Seconds{150}},
        GraceCase{"ThirtySecondsStepsToZero", Seconds{30}, false, Seconds{0}, Seconds{90}},
        GraceCase{"AtFifteenMinutes", minutes(15), false, minutes(14), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The cap is optional, and an empty cap is the None setting.
struct CapCase {
    const char* name;
    std::optional<Seconds> cap;
    // The two optional layers separate two cases. An empty outer optional means no step is
    // possible; an engaged outer optional holding an empty inner one means the step leads to None.
    std::optional<std::optional<Seconds>> decremented;
    std::optional<std::optional<Seconds>> incremented;
};
TARNEL_PRINTS_CASE_NAME(CapCase)

class SafetyCapStepperTest : public ::testing::TestWithParam<CapCase> {};

// The cap moves by an hour up to 24 hours. Stepping down from an hour or less gives None, and
// stepping up from None gives one hour.
TEST_P(SafetyCapStepperTest, StepsByAnHourBetweenNoneAndADay) {
    const EnglishFormat english;
    const auto& c = GetParam();
    const auto state = agent_page::safetyCap(c.cap, english.format);
    EXPECT_EQ(state.decremented, c.decremented);
    EXPECT_EQ(state.incremented, c.incremented);
    // With no cap, the shown and spoken texts are both "None"; with a cap, only the shown text is
    // checked, against Format::duration.
    if (!c.cap) {
        EXPECT_EQ(state.value, "None");
        EXPECT_EQ(state.spokenValue, "None");
    } else {
        EXPECT_EQ(state.value, english.format.duration(*c.cap));
    }
}

using OptionalSeconds = std::optional<Seconds>;
// Worked steps: 90 min goes to 30 min and 150 min; 30 min goes to None, since 30 − 60 is below
// zero; 23.5 h goes up to 24 h rather than 24.5 h and down to 22.5 h.
INSTANTIATE_TEST_SUITE_P(
    Caps, SafetyCapStepperTest,
    ::testing::Values(
        CapCase{"NoneGoesUpToOneHour", std::nullopt, std::nullopt, OptionalSeconds{hours(1)}},
        CapCase{"OneHourGoesDownToNone", hours(1), OptionalSeconds{}, OptionalSeconds{hours(2)}},
        CapCase{"NinetyMinutesGoesDownToHalfAnHour", minutes(90), OptionalSeconds{minutes(30)},
                OptionalSeconds{minutes(150)}},
        CapCase{"HalfAnHourGoesDownToNone", minutes(30), OptionalSeconds{},
                OptionalSeconds{minutes(90)}},
        CapCase{"AtADayCannotGrow", hours(24), OptionalSeconds{hours(23)}, std::nullopt},
        CapCase{"JustUnderADayGrowsToExactlyADay", hours(23.5), OptionalSeconds{hours(22.5)},
                OptionalSeconds{hours(24)}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Agent rows ----

struct RowCase {
    const char* name;
    // An empty optional stands for having no entry at all, which the row treats as not connected.
    std::optional<HookSettingsFile::Connection> connection;
    // The status text expected on the agent's row.
    std::string_view status;
    // The expected button title; an empty string means the row's button has no title.
    std::string_view button;
};
TARNEL_PRINTS_CASE_NAME(RowCase)

class AgentRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(AgentRowTest, ShowsStatusAndButton) {
    const auto& c = GetParam();
    // row() derives both the status and the button kind, and buttonTitle() then turns that kind
    // into text.
    const auto row = agent_page::row(c.connection);
    EXPECT_EQ(row.status, c.status);
    EXPECT_EQ(agent_page::buttonTitle(row.button), c.button);
}

using Connection = HookSettingsFile::Connection;
INSTANTIATE_TEST_SUITE_P(
    Connections, AgentRowTest,
    ::testing::Values(
        RowCase{"NotInstalledHasNoButton", Connection::agentNotFound, "Not installed", ""},
        RowCase{"NotConnected", Connection::notConnected, "Not connected", "Connect\u2026"},
        RowCase{"NoEntryCountsAsNotConnected", std::nullopt, "Not connected", "Connect\u2026"},
        RowCase{"Connected", Connection::connected, "Connected", "Disconnect"},
        RowCase{"ChangedByHand", Connection::modified, "Changed by hand", "Disconnect"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Connect sheet ----

struct PathCase {
    const char* name;
    // The full path of the file that would be changed.
    std::string_view path;
    // The home folder; it may end in a slash, be the root, or be empty.
    std::string_view home;
    std::string_view shown;
};
TARNEL_PRINTS_CASE_NAME(PathCase)

class AbbreviatedPathTest : public ::testing::TestWithParam<PathCase> {};

// The home folder is replaced by a tilde only when the path continues past it at a separator.
TEST_P(AbbreviatedPathTest, WritesTheHomeFolderAsATilde) {
    const auto& c = GetParam();
    EXPECT_EQ(agent_page::abbreviatedPath(c.path, c.home), c.shown);
}

// The sibling case shows that a bare string prefix is not enough; a trailing slash on home still
// matches; a root or empty home leaves the path unchanged.
INSTANTIATE_TEST_SUITE_P(
    Paths, AbbreviatedPathTest,
    ::testing::Values(PathCase{"InsideHome", "/home/ann/.claude/settings.json", "/home/ann",
                               "~/.claude/settings.json"},
                      PathCase{"HomeWithTrailingSlash", "/home/ann/.codex/hooks.json", "/home/ann/",
                               "~/.codex/hooks.json"},
                      PathCase{"SiblingFolderIsNotHome", "/home/annabel/.claude/settings.json",
                               "/home/ann", "/home/annabel/.claude/settings.json"},
                      PathCase{"OutsideHome", "/etc/claude/settings.json", "/home/ann",
                               "/etc/claude/settings.json"},
                      PathCase{"RootHomeIsNotAbbreviated", "/x/settings.json", "/",
                               "/x/settings.json"},
                      PathCase{"EmptyHome", "/x/settings.json", "", "/x/settings.json"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectSheetTest, NamesTheFileAndTheAgent) {
    // Both texts insert the given agent name or path where the sheet needs it, so these checks fix
    // the wording around the inserted value.
    EXPECT_EQ(texts::connectSheetTitle("Claude Code"), "Connect Claude Code");
    EXPECT_EQ(texts::connectSheetExplanation("~/.claude/settings.json"),
              "These lines will be added to ~/.claude/settings.json. A backup is made first, and "
              "nothing already there is changed.");
}

// ---- Closed-lid page ----

struct ClosedLidCase {
    const char* name;
    // The closed-lid status; some statuses carry a blocker or a reason that is not supported.
    ClosedLidStatus status;
    std::string label;
    closed_lid_page::Action action;
    // Whether the page shows its checklist for this status.
    bool checklist;
};
TARNEL_PRINTS_CASE_NAME(ClosedLidCase)

class ClosedLidPageTest : public ::testing::TestWithParam<ClosedLidCase> {};

TEST_P(ClosedLidPageTest, StatusActionAndChecklist) {
    const auto& c = GetParam();
    // One status drives three separate answers: the label, the action button, and whether the
    // checklist is shown.
    EXPECT_EQ(closed_lid_page::statusLabel(c.status), c.label);
    EXPECT_EQ(closed_lid_page::action(c.status), c.action);
    EXPECT_EQ(closed_lid_page::showsChecklist(c.status), c.checklist);
}

using Action = closed_lid_page::Action;
// Blocked, off and ready all read "Installed", and verifying and can-close-lid read "In use", so
// the label does not tell these states apart. Only the two unsupported reasons hide the checklist.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ClosedLidPageTest,
    ::testing::Values(
        ClosedLidCase{"BlockedShowsInstalled", ClosedLidStatus::blocked(ClosedLidBlocker::tooHot()),
                      "Installed", Action::none, true},
        ClosedLidCase{"Off", ClosedLidStatus::off(), "Installed", Action::none, true},
        ClosedLidCase{"Ready", ClosedLidStatus::ready(), "Installed", Action::none, true},
        ClosedLidCase{"Verifying", ClosedLidStatus::verifying(), "In use", Action::none, true},
        ClosedLidCase{"CanCloseLid", ClosedLidStatus::canCloseLid(), "In use", Action::none, true},
        ClosedLidCase{"NotConfigured", ClosedLidStatus::notConfigured(), "Not set up",
                      Action::setUp, true},
        ClosedLidCase{"AwaitingApproval", ClosedLidStatus::awaitingApproval(),
                      "Waiting for your approval", Action::openSystemSettings, true},
        ClosedLidCase{"HelperFailed", ClosedLidStatus::helperFailed(), "Component not responding",
                      Action::tryAgain, true},
        ClosedLidCase{"NoBuiltInDisplayHasNoChecklist",
                      ClosedLidStatus::unsupported(ClosedLidUnsupportedReason::noBuiltInDisplay),
                      "Requires a laptop", Action::none, false},
        ClosedLidCase{"NoServiceManagerOffersNoRetry",
                      ClosedLidStatus::unsupported(ClosedLidUnsupportedReason::noServiceManager),
                      "Requires systemd", Action::none, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClosedLidActionTest, TitlesAndKinds) {
    // openSystemSettings is titled "Ask Again", the same text that kAskAgain holds below.
    EXPECT_EQ(closed_lid_page::actionTitle(Action::setUp), "Set Up\u2026");
    EXPECT_EQ(closed_lid_page::actionTitle(Action::openSystemSettings), "Ask Again");
    EXPECT_EQ(closed_lid_page::actionTitle(Action::tryAgain), "Try Again");
    // Set up and asking again are primary actions, while trying again after the component fails to
    // respond is not.
    EXPECT_TRUE(closed_lid_page::actionIsPrimary(Action::setUp));
    EXPECT_TRUE(closed_lid_page::actionIsPrimary(Action::openSystemSettings));
    EXPECT_FALSE(closed_lid_page::actionIsPrimary(Action::tryAgain));
}

// ---- About page ----

struct VersionCase {
    const char* name;
    // An empty optional stands for a version string that cannot be read.
    std::optional<std::string_view> shortVersion;
    std::optional<std::string_view> build;
    std::string_view line;
};
TARNEL_PRINTS_CASE_NAME(VersionCase)

class VersionLineTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionLineTest, MissingValuesShowAnEnDash) {
    const auto& c = GetParam();
    EXPECT_EQ(texts::versionLine(c.shortVersion, c.build), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, VersionLineTest,
    ::testing::Values(VersionCase{"Both", "1.2", "34", "Version 1.2 (34)"},
                      VersionCase{"NoShortVersion", std::nullopt, "34", "Version \u2013 (34)"},
                      VersionCase{"NoBuild", "1.2", std::nullopt, "Version 1.2 (\u2013)"},
                      VersionCase{"Neither", std::nullopt, std::nullopt,
                                  "Version \u2013 (\u2013)"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FooterCase {
    const char* name;
    // Whether automatic checks are on.
    bool checks;
    // Whether installing is on.
    bool installs;
    // An already worded relative date such as "1 hour ago"; an empty optional means no check has
    // happened yet.
    std::optional<std::string_view> lastChecked;
    // An empty optional means the page shows no footer at all.
    std::optional<std::string> footer;
};
TARNEL_PRINTS_CASE_NAME(FooterCase)

class UpdatesFooterTest : public ::testing::TestWithParam<FooterCase> {};

TEST_P(UpdatesFooterTest, JoinsTheSentencesThatApply) {
    const auto& c = GetParam();
    // The footer is built from the two switches and the last-check text, and may come out empty.
    EXPECT_EQ(about_page::updatesFooter(c.checks, c.installs, c.lastChecked), c.footer);
}

// The updater reads a feed and opens a download page; the footer promises nothing more.
constexpr std::string_view kBackground =
    "A new version is announced when a check finds one, and installing it opens its download "
    "page: nothing is downloaded in the background.";
// The background sentence appears only when both switches are on. "Last checked …" comes from the
// checks switch plus a last-check text, and is placed after the background sentence with one space
// between.
INSTANTIATE_TEST_SUITE_P(
    Footers, UpdatesFooterTest,
    ::testing::Values(
        FooterCase{"BothOnNeverChecked", true, true, std::nullopt, std::string(kBackground)},
        FooterCase{"ChecksOnlyCheckedAnHourAgo", true, false, "1 hour ago",
                   "Last checked 1 hour ago."},
        FooterCase{"InstallsWithoutChecksSaysNothingOfDownloads", false, true, std::nullopt,
                   std::nullopt},
        FooterCase{"BothOffNeverCheckedHasNoFooter", false, false, std::nullopt, std::nullopt},
        FooterCase{"BothSentencesInOrder", true, true, "yesterday",
                   std::string(kBackground) + " Last checked yesterday."}),
    [](const auto& info) { return std::string(info.param.name); });

// Every check the user starts is answered under its button.
struct CheckAnswerCase {
    const char* name;
    // An empty optional means the user has not started a check.
    std::optional<UpdateCheckResult> check;
    // The text under the button; it is empty when there is no check.
    std::string_view answer;
};
TARNEL_PRINTS_CASE_NAME(CheckAnswerCase)

class UpdateCheckAnswerTest : public ::testing::TestWithParam<CheckAnswerCase> {};

TEST_P(UpdateCheckAnswerTest, SaysWhatTheCheckCameTo) {
    const auto& c = GetParam();
    // The application name is passed in, and only the up-to-date answer in these cases uses it.
    EXPECT_EQ(about_page::checkAnswer(c.check, "Tarnel"), c.answer);
}

using Outcome = UpdateCheckResult::Outcome;
// The Found case takes its version, "1.2", from the result, while the other outcomes leave that
// field empty.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, UpdateCheckAnswerTest,
    ::testing::Values(
        CheckAnswerCase{"NoCheckYet", std::nullopt, ""},
        CheckAnswerCase{"Checking", UpdateCheckResult{Outcome::checking, {}},
                        "Checking for updates\u2026"},
        CheckAnswerCase{"Found", UpdateCheckResult{Outcome::updateFound, "1.2"},
                        "Version 1.2 is available."},
        CheckAnswerCase{"UpToDate", UpdateCheckResult{Outcome::upToDate, {}},
                        "Tarnel is up to date."},
        CheckAnswerCase{"Failed", UpdateCheckResult{Outcome::failed, {}},
                        "Couldn't check for updates. Check your connection, then try again."},
        CheckAnswerCase{"NoFeed", UpdateCheckResult{Outcome::noFeed, {}},
                        "This build has no update feed, so it can't look for new versions."}),
    [](const auto& info) { return std::string(info.param.name); });

struct RelativeCase {
    const char* name;
    // A double, so fractions work; a negative value lies in the future.
    double secondsAgo;
    std::string_view text;
};
TARNEL_PRINTS_CASE_NAME(RelativeCase)

class RelativeDateTest : public ::testing::TestWithParam<RelativeCase> {};

TEST_P(RelativeDateTest, NamesTheDistanceInWholeUnits) {
    // A fixed now keeps the expected texts the same on every run, whatever the real clock says.
    const Date now = dateFromUnixSeconds(1'800'000'000);
    // Subtracting Seconds from the fixed now gives the moment being described.
    EXPECT_EQ(texts::relativeDate(now - Seconds{GetParam().secondsAgo}, now), GetParam().text);
}

// Distances are cut to whole units: 330 s reads as 5 minutes, 26 h as yesterday, and 15 days as 2
// weeks. 20 s reads "now", and −7200 s reads "in 2 hours".
INSTANTIATE_TEST_SUITE_P(Distances, RelativeDateTest,
                         ::testing::Values(RelativeCase{"Seconds", 20, "now"},
                                           RelativeCase{"OneMinute", 60, "1 minute ago"},
                                           RelativeCase{"FiveMinutes", 330, "5 minutes ago"},
                                           RelativeCase{"OneHour", 3600, "1 hour ago"},
                                           RelativeCase{"Yesterday", 86400 + 7200, "yesterday"},
                                           RelativeCase{"ThreeDays", 3 * 86400, "3 days ago"},
                                           RelativeCase{"TwoWeeks", 15 * 86400, "2 weeks ago"},
                                           RelativeCase{"InTheFuture", -7200, "in 2 hours"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Window and tabs ----

struct TabCase {
    const char* name;
    SettingsTab tab;
    std::string_view title;
    // The name of the system symbol shown beside the tab's title.
    std::string_view systemImage;
};
TARNEL_PRINTS_CASE_NAME(TabCase)

class SettingsTabTest : public ::testing::TestWithParam<TabCase> {};

TEST_P(SettingsTabTest, TitleAndSymbol) {
    const auto& c = GetParam();
    // Title and symbol are looked up separately for the same tab.
    EXPECT_EQ(settings_window::title(c.tab), c.title);
    EXPECT_EQ(settings_window::systemImage(c.tab), c.systemImage);
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, SettingsTabTest,
    ::testing::Values(TabCase{"General", SettingsTab::general, "General", "gearshape"},
                      TabCase{"Power", SettingsTab::power, "Battery & Power", "battery.75percent"},
                      TabCase{"ClosedLid", SettingsTab::closedLid, "Closed Lid", "laptopcomputer"},
                      TabCase{"Agent", SettingsTab::agent, "Agent", "terminal"},
                      TabCase{"About", SettingsTab::about, "About", "info.circle"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsTabOrderTest, GeneralFirstAboutLast) {
    // The list holds all five tabs, with General first and About last.
    EXPECT_EQ(allSettingsTabs.size(), 5U);
    EXPECT_EQ(allSettingsTabs.front(), SettingsTab::general);
    EXPECT_EQ(allSettingsTabs.back(), SettingsTab::about);
}

struct TabWriteCase {
    const char* name;
    // The tab last stored as the open tab.
    SettingsTab remembered;
    // The tab the window is asked to open with; an empty optional means no tab was asked for.
    std::optional<SettingsTab> requested;
    bool writes;
};
TARNEL_PRINTS_CASE_NAME(TabWriteCase)

class TabWriteTest : public ::testing::TestWithParam<TabWriteCase> {};

TEST_P(TabWriteTest, OnlyADifferentRequestedTabIsWritten) {
    const auto& c = GetParam();
    // A write happens when a tab is requested and it differs from the remembered one; otherwise
    // the stored tab is left alone.
    EXPECT_EQ(settings_window::writesTab(c.remembered, c.requested), c.writes);
}

INSTANTIATE_TEST_SUITE_P(Openings, TabWriteTest,
                         ::testing::Values(TabWriteCase{"NoTabKeepsTheRemembered",
                                                        SettingsTab::power, std::nullopt, false},
                                           TabWriteCase{"SameTabWritesNothing", SettingsTab::agent,
                                                        SettingsTab::agent, false},
                                           TabWriteCase{"OtherTabIsRemembered", SettingsTab::agent,
                                                        SettingsTab::about, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RecordingCase {
    const char* name;
    // The result of one recorder event; the cases below give it one of several outcome kinds.
    RecorderOutcome outcome;
    // Whether the recorder should keep listening after this outcome.
    bool keepsRecording;
};
TARNEL_PRINTS_CASE_NAME(RecordingCase)

class ShortcutRecordingTest : public ::testing::TestWithParam<RecordingCase> {};

TEST_P(ShortcutRecordingTest, ListensOnOnlyForAModifierAloneOrARefusal) {
    const auto& c = GetParam();
    // keepsRecording depends on the outcome's kind alone.
    EXPECT_EQ(settings_window::keepsRecording(c.outcome), c.keepsRecording);
}

// Waiting, which comes from a modifier pressed alone, and a refusal keep the recorder listening; a
// recording, a cancel and a clear end it. The recorded combination is default-built, since its
// keys do not matter here.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ShortcutRecordingTest,
    ::testing::Values(
        RecordingCase{"Recorded", {RecorderOutcome::Recorded{ShortcutCombination{}}}, false},
        RecordingCase{"ModifierAlone", {RecorderOutcome::Waiting{}}, true},
        RecordingCase{"Cancelled", {RecorderOutcome::Cancelled{}}, false},
        RecordingCase{"Cleared", {RecorderOutcome::Cleared{}}, false},
        RecordingCase{"TakenElsewhere",
                      {RecorderOutcome::Refused{RecorderRefusal::takenByAnotherApplication}},
                      true}),
    [](const auto& info) { return std::string(info.param.name); });

struct ModifierCase {
    const char* name;
    // Which of shift, control, alt and super are held.
    settings_window::HeldModifiers held;
    // The expected X modifier state.
    std::uint32_t xState;
};
TARNEL_PRINTS_CASE_NAME(ModifierCase)

class XModifierStateTest : public ::testing::TestWithParam<ModifierCase> {};

TEST_P(XModifierStateTest, RebuildsTheXStateFromTheHeldModifiers) {
    // The state is the OR of one bit per held modifier.
    EXPECT_EQ(settings_window::xModifierState(GetParam().held), GetParam().xState);
}

// The bits follow the standard X masks: shift 1, control 4, Mod1 8 for alt, and Mod4 64 for super.
// Nothing held gives 0.
INSTANTIATE_TEST_SUITE_P(
    Held, XModifierStateTest,
    ::testing::Values(ModifierCase{"None", {}, 0},
                      ModifierCase{"ControlAlt", {.control = true, .alt = true}, 4 | 8},
                      ModifierCase{"ShiftSuper", {.shift = true, .super = true}, 1 | 64},
                      ModifierCase{"All",
                                   {.shift = true, .control = true, .alt = true, .super = true},
                                   1 | 4 | 8 | 64}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Linux wording ----

TEST(PageWordingTest, FootersSayComputerNotMac) {
    // Every footer and notice is searched for wording tied to another platform, and the failing
    // text is printed with the error.
    for (const std::string_view text : {texts::kChargerFooter, texts::kBatteryFooter,
                                        texts::kOnBatteryFooter, texts::kLoginApprovalNotice}) {
        EXPECT_EQ(text.find("Mac"), std::string_view::npos) << text;
        EXPECT_EQ(text.find("System Settings"), std::string_view::npos) << text;
    }
    // The exact texts are fixed as well, so a change in wording must also pass these checks.
    EXPECT_EQ(texts::kChargerFooter,
              "Unplugging the charger ends the session. Plugging it back in doesn't restart it.");
    EXPECT_EQ(texts::kBatteryFooter,
              "Protects your battery when the computer isn't plugged in. The session ends and the "
              "computer can sleep.");
    EXPECT_EQ(texts::kLoginApprovalNotice, "Confirm with your password to finish.");
    // This is the same text as the title of the openSystemSettings action above.
    EXPECT_EQ(texts::kAskAgain, "Ask Again");
}

} // namespace
} // namespace tarnel
