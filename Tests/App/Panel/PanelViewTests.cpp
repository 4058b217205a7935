/*
 * Tests the pure functions that derive the panel's presentation from a PanelInput: which card
 * slots show, the primary button's title, kind and enabled state, what a press does, the spoken
 * announcement of a session's start or end, and the header labels. Most tests are parameterised
 * over case tables. Each case carries its own name, printed through TARNEL_PRINTS_CASE_NAME and
 * used by test::byName, so failures report which row broke. Texts come from an English formatter
 * in the test support.
 */
#include "CaseName.h"
#include "Panel/Views/PanelView.h"
#include "PanelTestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tarnel {
namespace {

using Connection = HookSettingsFile::Connection;

// A modified connection does not count as connected: with it, agent mode still asks to connect an
// agent.
const AgentConnections kNoneConnected{{AgentKind::claudeCode, Connection::modified}};
const AgentConnections kClaudeOnlyConnected{{AgentKind::claudeCode, Connection::connected}};
// A refusal at 4 percent battery; the blocker check below expects its message to read "Battery at
// 4%".
const std::optional<StartRefusal> kBatteryLow = StartRefusal::batteryTooLow(4);
// Used both as the session's start and as now in the announcement tests, so an unlimited session's
// elapsed clock reads zero.
const Date kAnnouncedAt = dateFromUnixSeconds(1'780'000'000);

// One row: the input, the expected visibility of each of the three content slots, the guardrail
// summary line if any, and whether a start blocker shows.
struct SlotsCase {
    const char* name;
    PanelInput input;
    bool idleContent;
    bool hero;
    bool activeContent;
    std::optional<std::string> summary;
    bool blocker;
};

TARNEL_PRINTS_CASE_NAME(SlotsCase)

class PanelCardSlotsTest : public ::testing::TestWithParam<SlotsCase> {};

TEST_P(PanelCardSlotsTest, SlotsFollowStateModeAndRefusal) {
    const SlotsCase& c = GetParam();
    const test::EnglishFormat english;
    const PanelCardSlots cardSlots = panelCardSlots(c.input, english.format);
    EXPECT_EQ(cardSlots.showsIdleContent, c.idleContent);
    EXPECT_EQ(cardSlots.showsSessionHero, c.hero);
    EXPECT_EQ(cardSlots.showsActiveContent, c.activeContent);
    EXPECT_EQ(cardSlots.guardrailSummary, c.summary);
    // Every blocked row uses the battery refusal, so one expected symbol and message serve them
    // all.
    EXPECT_EQ(cardSlots.startBlocker.has_value(), c.blocker);
    if (c.blocker) {
        EXPECT_EQ(*cardSlots.startBlocker,
                  (StartBlocker{"battery.25percent", "Battery at 4%, too low to start."}));
    }
}

// While idle, the idle content shows and the hero shows only in timer and until modes. While
// active, both the hero and the active content show. In agent mode the blocker hides while an
// agent is still needed and shows once one is connected. Guardrails join with a middle dot into
// one summary line, which is absent when there are none.
INSTANTIATE_TEST_SUITE_P(
    States, PanelCardSlotsTest,
    ::testing::Values(SlotsCase{"IdleTimer",
                                {false, SessionMode::timer, std::nullopt, {}, {}},
                                true,
                                true,
                                false,
                                std::nullopt,
                                false},
                      SlotsCase{"IdleUntilRefused",
                                {false, SessionMode::until, kBatteryLow, {}, {}},
                                true,
                                true,
                                false,
                                std::nullopt,
                                true},
                      SlotsCase{"IdleUnlimitedHasNoHero",
                                {false, SessionMode::unlimited, kBatteryLow, {}, {}},
                                true,
                                false,
                                false,
                                std::nullopt,
                                true},
                      SlotsCase{"IdleAgentNeedingAnAgentHidesTheBlocker",
                                {false, SessionMode::agent, kBatteryLow, kNoneConnected, {}},
                                true,
                                false,
                                false,
                                std::nullopt,
                                false},
                      SlotsCase{"IdleAgentConnectedShowsTheBlocker",
                                {false, SessionMode::agent, kBatteryLow, kClaudeOnlyConnected, {}},
                                true,
                                false,
                                false,
                                std::nullopt,
                                true},
                      SlotsCase{
                          "ActiveWithGuardrails",
                          {true,
                           SessionMode::unlimited,
                           StartRefusal::alreadyActive(),
                           {},
                           {ActiveGuardrail::lowBattery(10), ActiveGuardrail::chargerRequired()}},
                          false,
                          true,
                          true,
                          "Stops at 10% battery \u00B7 Charger required",
                          false},
                      SlotsCase{"ActiveWithoutGuardrailsHasNoSummaryLine",
                                {true, SessionMode::timer, StartRefusal::alreadyActive(), {}, {}},
                                false,
                                true,
                                true,
                                std::nullopt,
                                false}),
    test::byName<SlotsCase>);

struct PrimaryCase {
    const char* name;
    PanelInput input;
    std::string title;
    PrimaryKind kind;
    bool enabled;
    bool defaultAction;
};

TARNEL_PRINTS_CASE_NAME(PrimaryCase)

class PrimaryActionTest : public ::testing::TestWithParam<PrimaryCase> {};

TEST_P(PrimaryActionTest, TitleKindEnabledAndDefault) {
    const PrimaryCase& c = GetParam();
    // Unlike the slots, primaryAction takes no formatter. Every case, start or stop, must carry
    // the same stop title.
    const PrimaryAction action = primaryAction(c.input);
    EXPECT_EQ(action.title, c.title);
    EXPECT_EQ(action.kind, c.kind);
    EXPECT_EQ(action.isEnabled, c.enabled);
    EXPECT_EQ(action.isDefaultAction, c.defaultAction);
    EXPECT_EQ(action.stopTitle, "Stop");
}

// An agent need overrides a refusal: the button then opens agent settings and stays enabled.
// Otherwise any refusal disables Start. An active session turns the button into Stop, which is
// never the default action.
INSTANTIATE_TEST_SUITE_P(
    States, PrimaryActionTest,
    ::testing::Values(PrimaryCase{"AgentNeededIsEnabledDespiteARefusal",
                                  {false, SessionMode::agent, kBatteryLow, kNoneConnected, {}},
                                  "Connect an Agent\u2026",
                                  PrimaryKind::start,
                                  true,
                                  true},
                      PrimaryCase{"RefusedStartIsDisabled",
                                  {false, SessionMode::timer, kBatteryLow, {}, {}},
                                  "Start Session",
                                  PrimaryKind::start,
                                  false,
                                  true},
                      PrimaryCase{
                          "AgentConnectedButRefusedIsDisabled",
                          {false, SessionMode::agent, kBatteryLow, kClaudeOnlyConnected, {}},
                          "Start Session",
                          PrimaryKind::start,
                          false,
                          true},
                      PrimaryCase{"StartPossible",
                                  {false, SessionMode::unlimited, std::nullopt, {}, {}},
                                  "Start Session",
                                  PrimaryKind::start,
                                  true,
                                  true},
                      PrimaryCase{"ActiveStops",
                                  {true, SessionMode::timer, StartRefusal::alreadyActive(), {}, {}},
                                  "Stop",
                                  PrimaryKind::stop,
                                  true,
                                  false}),
    test::byName<PrimaryCase>);

// The first argument is the shown active state and wins outright. Only when it is false does the
// agent need choose between opening agent settings and starting.
TEST(PrimaryPressTest, ShownStateChoosesStopAndTheAgentNeedIsReadAtThePress) {
    EXPECT_EQ(primaryPress(true, true), PrimaryPress::stop);
    EXPECT_EQ(primaryPress(true, false), PrimaryPress::stop);
    EXPECT_EQ(primaryPress(false, true), PrimaryPress::openAgentSettings);
    EXPECT_EQ(primaryPress(false, false), PrimaryPress::start);
}

struct AnnouncementCase {
    const char* name;
    std::optional<ActiveSession> session;
    std::optional<SessionEnd> lastEnd;
    std::optional<SessionAnnouncement> told;
};

TARNEL_PRINTS_CASE_NAME(AnnouncementCase)

class SessionAnnouncementTest : public ::testing::TestWithParam<AnnouncementCase> {};

// A start is told with the clock the value block speaks, an end as its notification words it;
// each by its own moment, so that a later look at the same session tells nothing new.
TEST_P(SessionAnnouncementTest, TellsTheLatestStartOrEndByItsMoment) {
    const AnnouncementCase& c = GetParam();
    const test::EnglishFormat english;
    PanelInput input;
    // Keeps isActive consistent with the session: active exactly when a session is given.
    input.isActive = c.session.has_value();
    input.session = c.session;
    input.lastEnd = c.lastEnd;
    input.now = kAnnouncedAt;
    EXPECT_EQ(sessionAnnouncement(input, english.format), c.told);
}

// A timer start tells its time left: 3600 s remaining reads "1 hour left". An unlimited start
// tells its elapsed time, zero minutes here because it started at now. A stop by the user just
// says the session ended, while an end for another reason adds why.
INSTANTIATE_TEST_SUITE_P(
    States, SessionAnnouncementTest,
    ::testing::Values(
        AnnouncementCase{"NothingBeforeTheFirstSession", std::nullopt, std::nullopt, std::nullopt},
        AnnouncementCase{"ATimerStartedTellsTheTimeLeft",
                         test::runningSession(SessionPlan::timer(Seconds{3600}), kAnnouncedAt,
                                              kAnnouncedAt + Seconds{3600}),
                         std::nullopt,
                         SessionAnnouncement{kAnnouncedAt, "Session active, 1 hour left"}},
        AnnouncementCase{"AnUnlimitedStartTellsItsElapsedClock",
                         test::runningSession(SessionPlan::unlimited(), kAnnouncedAt, std::nullopt),
                         std::nullopt,
                         SessionAnnouncement{kAnnouncedAt, "Session active for 0 minutes"}},
        AnnouncementCase{"AStopIsTheEnd", std::nullopt,
                         SessionEnd{EndReason::stoppedByUser(), kAnnouncedAt},
                         SessionAnnouncement{kAnnouncedAt, "Session ended"}},
        AnnouncementCase{"AnEndOnItsOwnSaysWhy", std::nullopt,
                         SessionEnd{EndReason::timeElapsed(), kAnnouncedAt},
                         SessionAnnouncement{kAnnouncedAt, "Session ended \u2014 time is up"}}),
    test::byName<AnnouncementCase>);

TEST(PanelHeaderTest, WordmarkReadsAsTheAppName) {
    // The wordmark's label is the app name passed in, and the settings button always pairs the
    // gear symbol with the "Settings" label.
    const PanelHeader header = panelHeader("Tarnel");
    EXPECT_EQ(header.wordmarkLabel, "Tarnel");
    EXPECT_EQ(header.settingsSymbol, "gearshape");
    EXPECT_EQ(header.settingsLabel, "Settings");
}

} // namespace
} // namespace tarnel
