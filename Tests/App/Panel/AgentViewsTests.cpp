/*
 * Checks the plain view-model functions behind the agent panel, with no QML. They turn connection
 * tables, sessions, the stored end action, the helper status and the end-condition phase into
 * strings, symbols and tints. connectionStatus picks one agent's status line from its connection
 * and its sessions. agentIdleView and endActionPicker build the idle panel, and sessionRow and
 * statusSymbol describe each session. agentActiveView, finishingCard and forcedActionBanner build
 * the active panel; their countdown tests fix now at kNow and vary the seconds to a deadline,
 * which exercises rounding and clamping at zero directly.
 */
#include "CaseName.h"
#include "Panel/Views/AgentViews.h"
#include "TestDates.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tarnel {
namespace {

using Connection = HookSettingsFile::Connection;
using test::utcDate;

// Builds a session whose id is the agent's raw value, a colon and the given suffix, as in claude:1
// or codex:b; the folder is optional and the date is left at its default.
AgentSession session(AgentKind agent, AgentActivity activity,
                     std::optional<std::string> cwd = std::nullopt, std::string id = "s") {
    return AgentSession{std::string{rawValue(agent)} + ":" + id, agent, std::move(cwd), activity,
                        Date{}};
}

constexpr AgentKind kClaude = AgentKind::claudeCode;
constexpr AgentKind kCodex = AgentKind::codex;

// One connection table and session list for connectionStatus, with the Claude row text expected.
struct StatusCase {
    const char* name;
    AgentConnections connections;
    std::vector<AgentSession> sessions;
    std::string claudeStatus;
};

TARNEL_PRINTS_CASE_NAME(StatusCase)

class ConnectionStatusTest : public ::testing::TestWithParam<StatusCase> {};

// Only the Claude row is checked; some cases include Codex sessions to show that another agent's
// sessions are ignored.
TEST_P(ConnectionStatusTest, ClaudeCodeRow) {
    EXPECT_EQ(connectionStatus(kClaude, GetParam().connections, GetParam().sessions),
              GetParam().claudeStatus);
}

// Claude connected and Codex absent; this table is shared by the cases that depend on sessions.
const AgentConnections kClaudeConnected{{kClaude, Connection::connected}};

// An agent missing from the table reads as not connected. With a connected agent, working beats
// waiting and waiting beats idle or no sessions. The first working session names the folder by its
// last path part, ignoring a trailing slash, so /w/first/ gives first. The folder name passes
// through unchanged, markup and percent signs included.
INSTANTIATE_TEST_SUITE_P(
    Rows, ConnectionStatusTest,
    ::testing::Values(
        StatusCase{"MissingFromTheTable", {}, {}, "Not connected"},
        StatusCase{"NotConnected", {{kClaude, Connection::notConnected}}, {}, "Not connected"},
        StatusCase{"AgentNotFound",
                   {{kClaude, Connection::agentNotFound}},
                   {},
                   "Not installed on this computer"},
        StatusCase{"Modified", {{kClaude, Connection::modified}}, {}, "Hooks changed by hand"},
        StatusCase{"WorkingBeatsWaiting",
                   kClaudeConnected,
                   {session(kClaude, AgentActivity::waitingForApproval, "/w/other", "a"),
                    session(kClaude, AgentActivity::working, "/home/me/proj", "b")},
                   "Working in proj"},
        StatusCase{"FirstWorkingSessionNamesTheFolder",
                   kClaudeConnected,
                   {session(kClaude, AgentActivity::working, "/w/first/", "a"),
                    session(kClaude, AgentActivity::working, "/w/second", "b")},
                   "Working in first"},
        StatusCase{"WorkingWithoutFolder",
                   kClaudeConnected,
                   {session(kClaude, AgentActivity::working)},
                   "Working"},
        StatusCase{"OnlyWaiting",
                   kClaudeConnected,
                   {session(kClaude, AgentActivity::waitingForApproval, "/w/proj")},
                   "Waiting for your approval"},
        StatusCase{
            "OnlyIdle", kClaudeConnected, {session(kClaude, AgentActivity::idle)}, "Connected"},
        StatusCase{"NoSessions", kClaudeConnected, {}, "Connected"},
        StatusCase{"OtherAgentsSessionsNeverCount",
                   kClaudeConnected,
                   {session(kCodex, AgentActivity::working, "/w/proj"),
                    session(kCodex, AgentActivity::waitingForApproval)},
                   "Connected"},
        StatusCase{"FolderNameIsPlainText",
                   kClaudeConnected,
                   {session(kClaude, AgentActivity::working, "/w/<b>50% & more<i>")},
                   "Working in <b>50% & more<i>"}),
    test::byName<StatusCase>);

struct IdleCase {
    const char* name;
    AgentConnections connections;
    bool showsConnections;
};

TARNEL_PRINTS_CASE_NAME(IdleCase)

class AgentIdleViewTest : public ::testing::TestWithParam<IdleCase> {};

// The idle view always lists both agents, Claude Code then Codex, and always carries the empty
// state; only showsConnections follows the table.
TEST_P(AgentIdleViewTest, RowsOnlyWithAConnectedAgent) {
    const AgentIdleView view = agentIdleView(
        AgentIdleInput{GetParam().connections, {}, AgentEndAction::letSleep, std::nullopt});
    EXPECT_EQ(view.showsConnections, GetParam().showsConnections);
    ASSERT_EQ(view.rows.size(), 2U);
    EXPECT_EQ(view.rows[0].name, "Claude Code");
    EXPECT_EQ(view.rows[1].name, "Codex");
    EXPECT_EQ(view.rows[0].systemImage, "terminal");
    EXPECT_EQ(view.rows[1].systemImage, "terminal");
    EXPECT_EQ(view.emptyState.title, "No agent connected");
    EXPECT_EQ(view.emptyState.systemImage, "terminal");
}

// Only a connected agent turns the rows on; notConnected, modified and agentNotFound all leave the
// empty state.
INSTANTIATE_TEST_SUITE_P(
    Connections, AgentIdleViewTest,
    ::testing::Values(
        IdleCase{"BothNotConnected",
                 {{kClaude, Connection::notConnected}, {kCodex, Connection::notConnected}},
                 false},
        IdleCase{"ModifiedAndNotFound",
                 {{kClaude, Connection::modified}, {kCodex, Connection::agentNotFound}},
                 false},
        IdleCase{"CodexConnected",
                 {{kClaude, Connection::agentNotFound}, {kCodex, Connection::connected}},
                 true}),
    test::byName<IdleCase>);

// The stored end action, the helper status (nullopt when there is no closed-lid controller) and
// whether the shutdown warning appears.
struct WarningCase {
    const char* name;
    AgentEndAction stored;
    std::optional<HelperStatus> helper;
    bool warns;
};

TARNEL_PRINTS_CASE_NAME(WarningCase)

class ShutDownWarningTest : public ::testing::TestWithParam<WarningCase> {};

// selected echoes the stored action, and the warning's symbol, tint and text are fixed, so only
// whether it is present varies.
TEST_P(ShutDownWarningTest, OnlyShutDownWithoutAReadyComponent) {
    const EndActionPicker picker = endActionPicker(GetParam().stored, GetParam().helper);
    EXPECT_EQ(picker.selected, GetParam().stored);
    EXPECT_EQ(picker.warning.has_value(), GetParam().warns);
    if (picker.warning) {
        EXPECT_EQ(picker.warning->systemImage, "exclamationmark.circle.fill");
        EXPECT_EQ(picker.warning->tint, Tint::statusWarning);
        EXPECT_EQ(picker.warning->text, "Shutting down needs the closed-lid component. Without "
                                        "it, the computer will go to sleep instead.");
    }
}

// The warning shows only for shutDown when the helper is not ready, including when there is no
// controller; sleepNow and letSleep never warn, even without one.
INSTANTIATE_TEST_SUITE_P(
    Actions, ShutDownWarningTest,
    ::testing::Values(
        WarningCase{"ShutDownReady", AgentEndAction::shutDown, HelperStatus::ready(), false},
        WarningCase{"ShutDownNotInstalled", AgentEndAction::shutDown, HelperStatus::notInstalled(),
                    true},
        WarningCase{"ShutDownAwaitingApproval", AgentEndAction::shutDown,
                    HelperStatus::awaitingApproval(), true},
        WarningCase{"ShutDownFailed", AgentEndAction::shutDown, HelperStatus::failed(), true},
        WarningCase{"ShutDownUnsupported", AgentEndAction::shutDown,
                    HelperStatus::unsupported(ClosedLidUnsupportedReason::unsignedBuild), true},
        WarningCase{"ShutDownWithoutController", AgentEndAction::shutDown, std::nullopt, true},
        WarningCase{"SleepWithoutController", AgentEndAction::sleepNow, std::nullopt, false},
        WarningCase{"NothingWithoutController", AgentEndAction::letSleep, std::nullopt, false}),
    test::byName<WarningCase>);

// Options come in a fixed order, from doing nothing to shutting down, whatever action is stored.
TEST(EndActionPickerTest, OptionsInOrderWithTheirTitles) {
    const EndActionPicker picker = endActionPicker(AgentEndAction::letSleep, std::nullopt);
    EXPECT_EQ(picker.caption, "When agents are done");
    EXPECT_EQ(picker.options,
              (std::vector<EndActionOption>{{AgentEndAction::letSleep, "Nothing"},
                                            {AgentEndAction::sleepNow, "Sleep"},
                                            {AgentEndAction::shutDown, "Shut Down"}}));
}

// The display name comes from the agent kind and the folder from the last path part, and a missing
// folder stays nullopt; emphasis is set only while a session waits for approval.
TEST(AgentSessionRowTest, ActivityIconStatusAndEmphasis) {
    EXPECT_EQ(sessionRow(session(kClaude, AgentActivity::idle, "/w/proj", "1")),
              (AgentSessionRow{"claude:1", "Claude Code", "proj", SessionActivityIcon::done, "Done",
                               false}));
    EXPECT_EQ(sessionRow(session(kCodex, AgentActivity::working, std::nullopt, "2")),
              (AgentSessionRow{"codex:2", "Codex", std::nullopt, SessionActivityIcon::progress,
                               "Working", false}));
    EXPECT_EQ(sessionRow(session(kCodex, AgentActivity::waitingForApproval, "/w/x", "3")),
              (AgentSessionRow{"codex:3", "Codex", "x", SessionActivityIcon::needsApproval,
                               "Needs your approval", true}));
}

struct StatusSymbolCase {
    const char* name;
    AgentActivity activity;
    std::optional<StatusSymbol> symbol;
};

TARNEL_PRINTS_CASE_NAME(StatusSymbolCase)

class StatusSymbolTest : public ::testing::TestWithParam<StatusSymbolCase> {};

// statusSymbol works from the row's icon, so this test also checks how sessionRow maps each
// activity to an icon.
TEST_P(StatusSymbolTest, SymbolAndTintOfTheRowsActivity) {
    EXPECT_EQ(statusSymbol(sessionRow(session(kClaude, GetParam().activity)).icon),
              GetParam().symbol);
}

// Working has no symbol because the view draws a spinner instead; done uses statusActive and
// approval uses statusWarning.
INSTANTIATE_TEST_SUITE_P(
    Activities, StatusSymbolTest,
    ::testing::Values(
        StatusSymbolCase{"DoneIsAnActiveCheckmark", AgentActivity::idle,
                         StatusSymbol{"checkmark.circle.fill", Tint::statusActive}},
        StatusSymbolCase{"WorkingSpinsWithoutSymbol", AgentActivity::working, std::nullopt},
        StatusSymbolCase{"ApprovalIsAWarningExclamation", AgentActivity::waitingForApproval,
                         StatusSymbol{"exclamationmark.circle.fill", Tint::statusWarning}}),
    test::byName<StatusSymbolCase>);

using Phase = AgentEndCondition::Phase;
// Fixed now for the active-view inputs; finishing ends and countdowns are placed relative to it.
const Date kNow = utcDate(2026, 5, 4, 12);

struct PhaseCase {
    const char* name;
    std::optional<Phase> phase;
    PhaseView::Kind kind;
    std::string symbol; // of the info line
};

TARNEL_PRINTS_CASE_NAME(PhaseCase)

class PhaseViewTest : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(PhaseViewTest, EachPhaseHasItsView) {
    // No sessions are passed, so only the phase decides the view.
    const AgentActiveView view =
        agentActiveView(AgentActiveInput{{}, GetParam().phase, AgentEndAction::letSleep, kNow});
    EXPECT_TRUE(view.sessions.empty());
    EXPECT_EQ(view.phase.kind, GetParam().kind);
    // A phase with no info line is compared as an empty symbol.
    EXPECT_EQ(view.phase.line ? view.phase.line->systemImage : "", GetParam().symbol);
    // Finishing card data is present exactly when the kind is finishing.
    EXPECT_EQ(view.phase.finishing.has_value(), GetParam().kind == PhaseView::Kind::finishing);
}

// No condition and the working phase show nothing; waiting for agents and kept awake show an info
// line, with hourglass and infinity; finishing shows the card in place of a line.
INSTANTIATE_TEST_SUITE_P(
    Phases, PhaseViewTest,
    ::testing::Values(PhaseCase{"NoCondition", std::nullopt, PhaseView::Kind::nothing, ""},
                      PhaseCase{"WaitingForAgents", Phase{Phase::Kind::waitingForAgents, Date{}},
                                PhaseView::Kind::infoLine, "hourglass"},
                      PhaseCase{"Working", Phase{Phase::Kind::working, Date{}},
                                PhaseView::Kind::nothing, ""},
                      PhaseCase{"Finishing", Phase::finishing(kNow + Seconds{90}),
                                PhaseView::Kind::finishing, ""},
                      PhaseCase{"KeptAwake", Phase{Phase::Kind::keptAwake, Date{}},
                                PhaseView::Kind::infoLine, "infinity"}),
    test::byName<PhaseCase>);

// Sessions keep their input order, Codex before Claude, rather than being sorted by agent or id.
TEST(AgentActiveViewTest, SessionsInTrackerOrder) {
    const AgentActiveView view = agentActiveView(
        AgentActiveInput{{session(kCodex, AgentActivity::idle, std::nullopt, "b"),
                          session(kClaude, AgentActivity::working, std::nullopt, "a")},
                         Phase{Phase::Kind::working, Date{}},
                         AgentEndAction::letSleep,
                         kNow});
    ASSERT_EQ(view.sessions.size(), 2U);
    EXPECT_EQ(view.sessions[0].id, "codex:b");
    EXPECT_EQ(view.sessions[1].id, "claude:a");
}

// The action, the seconds from kNow to the finishing end, the detail sentence, and the skip
// button's title, which is nullopt when there is no button.
struct FinishingCase {
    const char* name;
    AgentEndAction action;
    double secondsToEnd;
    std::string detail;
    std::optional<std::string> skipTitle;
};

TARNEL_PRINTS_CASE_NAME(FinishingCase)

class FinishingCardTest : public ::testing::TestWithParam<FinishingCase> {};

TEST_P(FinishingCardTest, CountdownDetailAndSkipButton) {
    const FinishingCase& c = GetParam();
    // The notice's symbol, title and tint never change; only the detail and the skip title depend
    // on the action and the time left.
    const FinishingCard card = finishingCard(c.action, kNow + Seconds{c.secondsToEnd}, kNow);
    EXPECT_EQ(card.notice, (NoticeCardContent{"checkmark.circle.fill", "Everything is done",
                                              c.detail, Tint::statusActive}));
    EXPECT_EQ(card.stayAwakeTitle, "Stay Awake");
    EXPECT_EQ(card.skipTitle, c.skipTitle);
    EXPECT_EQ(card.skipHelp, "End the session without forcing sleep or shutdown.");
}

INSTANTIATE_TEST_SUITE_P(
    Actions, FinishingCardTest,
    ::testing::Values(
        FinishingCase{"SleepAddsTheForcedMinute", AgentEndAction::sleepNow, 90,
                      "The computer will sleep in 2:30.", "No Sleep"},
        FinishingCase{"ShutDownAddsTheForcedMinute", AgentEndAction::shutDown, 90,
                      "The computer will shut down in 2:30.", "No Shutdown"},
        FinishingCase{"LetSleep", AgentEndAction::letSleep, 90,
                      "Session ends in 1:30, then the computer can sleep.", std::nullopt},
        FinishingCase{"LetSleepRoundsUp", AgentEndAction::letSleep, 0.2,
                      "Session ends in 0:01, then the computer can sleep.", std::nullopt},
        FinishingCase{"LetSleepAfterTheEnd", AgentEndAction::letSleep, -4,
                      "Session ends in 0:00, then the computer can sleep.", std::nullopt}),
    test::byName<FinishingCase>);

// The forced action, the seconds from kNow to its deadline, and the expected notice.
struct BannerCase {
    const char* name;
    AgentEndAction action;
    double secondsToDeadline;
    NoticeCardContent notice;
};

TARNEL_PRINTS_CASE_NAME(BannerCase)

class ForcedActionBannerTest : public ::testing::TestWithParam<BannerCase> {};

TEST_P(ForcedActionBannerTest, CountdownAtItsBoundaries) {
    // The pending action's deadline is set relative to kNow, so the banner counts from a known
    // gap.
    const ForcedEndAction::Pending pending{GetParam().action,
                                           kNow + Seconds{GetParam().secondsToDeadline}};
    const ForcedActionBanner banner = forcedActionBanner(pending, kNow);
    EXPECT_EQ(banner.notice, GetParam().notice);
    EXPECT_EQ(banner.cancelTitle, "Cancel");
}

// Shutdown adds a line about unsaved work in other apps; the sleep detail stops after the first
// sentence.
const std::string kShutDownDetail =
    "Your agents are done. Unsaved work in other apps will be lost.";

// Seconds are rounded up and clamped at zero: 59.2 shows 1:00, 0.5 shows 0:01, and 0 and -3 show
// 0:00, while a whole 59 stays 0:59. Shutdown uses power and sleep uses moon.zzz, both in
// statusWarning.
INSTANTIATE_TEST_SUITE_P(
    Countdowns, ForcedActionBannerTest,
    ::testing::Values(
        BannerCase{"ShutDownFullMinute",
                   AgentEndAction::shutDown,
                   60,
                   {"power", "Shutting down in 1:00", kShutDownDetail, Tint::statusWarning}},
        BannerCase{"ShutDownPartSecondRoundsUp",
                   AgentEndAction::shutDown,
                   59.2,
                   {"power", "Shutting down in 1:00", kShutDownDetail, Tint::statusWarning}},
        BannerCase{"ShutDownOneSecondLeft",
                   AgentEndAction::shutDown,
                   0.5,
                   {"power", "Shutting down in 0:01", kShutDownDetail, Tint::statusWarning}},
        BannerCase{"ShutDownAtTheDeadline",
                   AgentEndAction::shutDown,
                   0,
                   {"power", "Shutting down in 0:00", kShutDownDetail, Tint::statusWarning}},
        BannerCase{
            "SleepPastTheDeadline",
            AgentEndAction::sleepNow,
            -3,
            {"moon.zzz", "Going to sleep in 0:00", "Your agents are done.", Tint::statusWarning}},
        BannerCase{
            "SleepJustUnderAMinute",
            AgentEndAction::sleepNow,
            59,
            {"moon.zzz", "Going to sleep in 0:59", "Your agents are done.", Tint::statusWarning}}),
    test::byName<BannerCase>);

} // namespace
} // namespace tarnel
