/*
 * Tests AgentTracker, which keeps sessions in arrival order under an id made of the agent's raw
 * value and the session identifier, and remembers the last session that finished. record applies
 * one event, pruneStale drops sessions whose last event is over twelve hours old, and
 * hasBusySession asks a policy which activities count. The fixture's onChange listener counts
 * calls and notes the table size it sees, which shows the callback comes once per recorded event,
 * after the table has changed. Dates are offsets from one fixed start, so ages in the prune tests
 * are exact.
 */
#include "Agents/AgentTracker.h"
#include "Observation/ObservationTracking.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

using namespace std::chrono_literals;

// A fixed start, so each event's age is a plain offset from it.
const Date kStart = dateFromUnixSeconds(1'768'473'000);

// Defaults: a Claude Code session "s1" with no working directory, dated kStart.
AgentEvent event(AgentSignal signal, std::string sessionID = "s1",
                 AgentKind agent = AgentKind::claudeCode,
                 std::optional<std::string> cwd = std::nullopt, Date date = kStart) {
    return AgentEvent{agent, std::move(sessionID), std::move(cwd), signal, date};
}

AgentSession session(std::string id, AgentKind agent, std::optional<std::string> cwd,
                     AgentActivity activity, Date lastEventAt) {
    return AgentSession{std::move(id), agent, std::move(cwd), activity, lastEventAt};
}

// Session ids in table order, to check where entries sit.
std::vector<std::string> ids(const AgentTracker& tracker) {
    std::vector<std::string> result;
    for (const auto& session : tracker.sessions()) {
        result.push_back(session.id);
    }
    return result;
}

class AgentTrackerTest : public ::testing::Test {
protected:
    // The listener reads sessions() during the callback, so sessionsSeenByListener shows the table
    // as it stands when notified.
    AgentTrackerTest() {
        tracker.setOnChange([this] {
            ++changes;
            sessionsSeenByListener = tracker.sessions().size();
        });
    }

    AgentTracker tracker;
    int changes = 0;
    std::size_t sessionsSeenByListener = 0;
};

TEST_F(AgentTrackerTest, EachSignalStoresItsActivity) {
    const struct {
        AgentSignal signal;
        AgentActivity activity;
    } cases[] = {
        {AgentSignal::sessionStarted, AgentActivity::idle},
        {AgentSignal::working, AgentActivity::working},
        {AgentSignal::waitingForApproval, AgentActivity::waitingForApproval},
        {AgentSignal::finished, AgentActivity::idle},
    };
    // A fresh tracker per case keeps activities from carrying over; the id joins the raw value and
    // the identifier, as in "claude:s1".
    for (const auto& testCase : cases) {
        AgentTracker fresh;
        fresh.record(event(testCase.signal));
        ASSERT_EQ(fresh.sessions().size(), 1u);
        EXPECT_EQ(fresh.sessions()[0].activity, testCase.activity);
        EXPECT_EQ(fresh.sessions()[0].id, "claude:s1");
    }
}

TEST_F(AgentTrackerTest, AWorkingSessionThatFinishesStaysInPlaceAndBecomesLastFinished) {
    tracker.record(event(AgentSignal::working, "a", AgentKind::claudeCode, "/src/a"));
    tracker.record(event(AgentSignal::working, "b"));
    // This finished event has no directory and a later date: "a" stays first, becomes idle, keeps
    // "/src/a", takes the new date and becomes lastFinished.
    tracker.record(
        event(AgentSignal::finished, "a", AgentKind::claudeCode, std::nullopt, kStart + 5s));
    const auto expected =
        session("claude:a", AgentKind::claudeCode, "/src/a", AgentActivity::idle, kStart + 5s);
    EXPECT_EQ(tracker.sessions()[0], expected);
    EXPECT_EQ(ids(tracker), (std::vector<std::string>{"claude:a", "claude:b"}));
    EXPECT_EQ(tracker.lastFinished(), expected);
}

TEST_F(AgentTrackerTest, AFinishedEventForAnUnknownSessionAddsItIdle) {
    // A session first seen finishing is added idle rather than ignored.
    tracker.record(event(AgentSignal::finished, "x", AgentKind::codex, "/w"));
    const auto expected = session("codex:x", AgentKind::codex, "/w", AgentActivity::idle, kStart);
    EXPECT_EQ(tracker.sessions(), std::vector{expected});
    EXPECT_EQ(tracker.lastFinished(), expected);
}

TEST_F(AgentTrackerTest, SessionEndedRemovesTheEntryAndRemembersItOnlyWhenNotIdle) {
    const struct {
        AgentSignal before;
        bool becomesLastFinished;
    } cases[] = {
        {AgentSignal::working, true},
        {AgentSignal::waitingForApproval, true},
        {AgentSignal::sessionStarted, false},
    };
    for (const auto& testCase : cases) {
        AgentTracker fresh;
        fresh.record(event(testCase.before, "gone"));
        const auto before = fresh.sessions()[0];
        // Ending removes the entry; it becomes lastFinished only if it was working or waiting, not
        // if it was idle after sessionStarted.
        fresh.record(event(AgentSignal::sessionEnded, "gone", AgentKind::claudeCode, std::nullopt,
                           kStart + 1s));
        EXPECT_TRUE(fresh.sessions().empty());
        EXPECT_EQ(fresh.lastFinished(),
                  testCase.becomesLastFinished ? std::optional{before} : std::nullopt);
    }
}

TEST_F(AgentTrackerTest, SessionEndedForAnUnknownSessionChangesNothingButStillNotifies) {
    tracker.record(event(AgentSignal::finished, "kept"));
    const auto sessions = tracker.sessions();
    const auto lastFinished = tracker.lastFinished();
    // Reset so only the sessionEnded event is counted.
    changes = 0;
    tracker.record(event(AgentSignal::sessionEnded, "unknown"));
    EXPECT_EQ(tracker.sessions(), sessions);
    EXPECT_EQ(tracker.lastFinished(), lastFinished);
    EXPECT_EQ(changes, 1);
}

TEST_F(AgentTrackerTest, AWorkingDirectoryIsKeptUntilAnotherIsReported) {
    tracker.record(event(AgentSignal::working, "s1", AgentKind::claudeCode, "/first"));
    // An event with no directory keeps the stored one; only a new directory replaces it.
    tracker.record(event(AgentSignal::finished, "s1"));
    EXPECT_EQ(tracker.sessions()[0].cwd, "/first");
    tracker.record(event(AgentSignal::working, "s1", AgentKind::claudeCode, "/second"));
    EXPECT_EQ(tracker.sessions()[0].cwd, "/second");
}

TEST_F(AgentTrackerTest, TheSameSessionIdentifierFromTwoAgentsMakesTwoSessions) {
    tracker.record(event(AgentSignal::working, "same", AgentKind::claudeCode));
    // The same identifier under two agents gives two ids, in arrival order.
    tracker.record(event(AgentSignal::working, "same", AgentKind::codex));
    EXPECT_EQ(ids(tracker), (std::vector<std::string>{"claude:same", "codex:same"}));
    EXPECT_EQ(tracker.sessions()[1].agent, AgentKind::codex);
}

TEST_F(AgentTrackerTest, EntriesKeepTheirPlacesAsOthersComeAndGo) {
    for (const auto* name : {"A", "B", "C"}) {
        tracker.record(event(AgentSignal::working, name));
    }
    tracker.record(event(AgentSignal::finished, "A"));
    EXPECT_EQ(ids(tracker), (std::vector<std::string>{"claude:A", "claude:B", "claude:C"}));
    tracker.record(event(AgentSignal::working, "D"));
    // New sessions go to the end, and a removal closes the gap without reordering the rest.
    tracker.record(event(AgentSignal::sessionEnded, "B"));
    EXPECT_EQ(ids(tracker), (std::vector<std::string>{"claude:A", "claude:C", "claude:D"}));
}

TEST_F(AgentTrackerTest, AnEarlierDatedEventStillOverwrites) {
    tracker.record(
        event(AgentSignal::working, "s1", AgentKind::claudeCode, std::nullopt, kStart + 10s));
    // Events apply in arrival order, not date order: this earlier-dated finished event still
    // replaces working and moves lastEventAt back to kStart.
    tracker.record(event(AgentSignal::finished, "s1", AgentKind::claudeCode, std::nullopt, kStart));
    EXPECT_EQ(tracker.sessions()[0].activity, AgentActivity::idle);
    EXPECT_EQ(tracker.sessions()[0].lastEventAt, kStart);
}

TEST_F(AgentTrackerTest, PruneDropsOnlySessionsOlderThanTwelveHours) {
    tracker.record(event(AgentSignal::working, "old"));
    tracker.record(
        event(AgentSignal::working, "new", AgentKind::claudeCode, std::nullopt, kStart + 1s));
    changes = 0;
    // 43,200 s is exactly twelve hours after "old": nothing is dropped and onChange stays silent.
    tracker.pruneStale(kStart + 43'200s);
    EXPECT_EQ(tracker.sessions().size(), 2u);
    EXPECT_EQ(changes, 0);
    // One second later "old" is past twelve hours and goes, while "new", dated kStart + 1s, is
    // exactly twelve hours old and stays.
    tracker.pruneStale(kStart + 43'201s);
    EXPECT_EQ(ids(tracker), std::vector<std::string>{"claude:new"});
    EXPECT_EQ(changes, 1);
}

TEST_F(AgentTrackerTest, PruneLeavesLastFinishedAlone) {
    tracker.record(event(AgentSignal::finished, "done"));
    // The session leaves the table, but lastFinished still holds it.
    tracker.pruneStale(kStart + 50'000s);
    EXPECT_TRUE(tracker.sessions().empty());
    EXPECT_EQ(tracker.lastFinished()->id, "claude:done");
}

TEST_F(AgentTrackerTest, PruneNotifiesObserversOfSessionsEvenWhenNothingWasDropped) {
    int observed = 0;
    // The read of sessions() is tracked; pruneStale at kStart drops nothing, yet the observer
    // fires once, unlike the onChange listener, which stays silent when nothing is dropped.
    withObservationTracking([&] { (void)tracker.sessions(); }, [&] { ++observed; });
    tracker.pruneStale(kStart);
    EXPECT_EQ(observed, 1);
}

TEST_F(AgentTrackerTest, BusyDependsOnThePolicyForWaitingSessions) {
    const AgentPolicy waitingIsDone{};
    AgentPolicy waitingIsBusy{};
    waitingIsBusy.waitingCountsAsFinished = false;

    // The default policy counts waiting as finished; an empty table is busy under neither policy.
    EXPECT_FALSE(tracker.hasBusySession(waitingIsDone));
    EXPECT_FALSE(tracker.hasBusySession(waitingIsBusy));
    tracker.record(event(AgentSignal::sessionStarted, "idle"));
    EXPECT_FALSE(tracker.hasBusySession(waitingIsBusy));
    // A waiting session is busy only under waitingIsBusy; the working one added next is busy under
    // both.
    tracker.record(event(AgentSignal::waitingForApproval, "waiting"));
    EXPECT_FALSE(tracker.hasBusySession(waitingIsDone));
    EXPECT_TRUE(tracker.hasBusySession(waitingIsBusy));
    tracker.record(event(AgentSignal::working, "busy"));
    EXPECT_TRUE(tracker.hasBusySession(waitingIsDone));
}

TEST_F(AgentTrackerTest, NotifiesOncePerEventAfterTheTableChanged) {
    tracker.record(event(AgentSignal::working, "a"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(sessionsSeenByListener, 1u);
    // The same event twice still notifies twice.
    tracker.record(event(AgentSignal::working, "a"));
    EXPECT_EQ(changes, 2);
    tracker.record(event(AgentSignal::sessionEnded, "a"));
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(sessionsSeenByListener, 0u);
}

TEST_F(AgentTrackerTest, AListenerMayClearItsOwnSlot) {
    tracker.setOnChange([this] {
        ++changes;
        // Clearing the listener from inside its own call must work; the second record finds no
        // listener, so changes stays at 1.
        tracker.setOnChange(nullptr);
    });
    tracker.record(event(AgentSignal::working));
    tracker.record(event(AgentSignal::finished));
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace tarnel
