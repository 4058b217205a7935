// The running agent session's rows as QML gets them: the list tells only what changed, row by row,
// and the view model computes nothing while its view is not shown.
#include "CaseName.h"
#include "Observation/Observable.h"
#include "Panel/Adapters/AgentViewsAdapter.h"
#include "QtTestLoop.h"
#include "TestDates.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarnel::test {
namespace {

// A fixed UTC start, so each session's last-event time is a plain offset from it.
const Date kStart = utcDate(2026, 5, 4, 9);

// A session named by a short id: "w" working, "i" idle, "a" waiting for approval.
AgentSession session(const std::string& id, char activity = 'w', int minute = 0) {
    // Any letter other than 'i' or 'a' means working.
    const AgentActivity kind = activity == 'i'   ? AgentActivity::idle
                               : activity == 'a' ? AgentActivity::waitingForApproval
                                                 : AgentActivity::working;
    // The id gives both the "claude:" identifier and the home path. minute moves the last event's
    // time from kStart, for example 5 gives kStart plus 300 s.
    return AgentSession{"claude:" + id, AgentKind::claudeCode, "/home/u/" + id, kind,
                        kStart + Seconds{60.0 * minute}};
}

// before is set first and after second. Only the signals of the second change are expected.
struct ListCase {
    const char* name;
    std::vector<AgentSession> before{};
    std::vector<AgentSession> after{};
    // The rows QML is told of: changed ones, and the ones inserted and removed as [first, last].
    std::vector<int> changed{};
    std::vector<std::pair<int, int>> inserted{};
    std::vector<std::pair<int, int>> removed{};
    bool reset = false;
};

TARNEL_PRINTS_CASE_NAME(ListCase)

class AgentSessionListTest : public ::testing::TestWithParam<ListCase> {
protected:
    // Builds the Qt application before the list model exists.
    AgentSessionListTest() { qtApplication(); }
};

// rowsInserted and rowsRemoved carry (parent, first, last), so arguments 1 and 2 give the range.
std::vector<std::pair<int, int>> ranges(const QSignalSpy& spy) {
    std::vector<std::pair<int, int>> found;
    for (const QList<QVariant>& signal : spy) {
        found.emplace_back(signal.at(1).toInt(), signal.at(2).toInt());
    }
    return found;
}

TEST_P(AgentSessionListTest, TellsOnlyTheRowsThatChanged) {
    const ListCase& c = GetParam();
    AgentSessionListModel list;
    list.setSessions(c.before);
    // The spies are attached after the first setSessions, so only the change to after is counted.
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);

    list.setSessions(c.after);

    std::vector<int> changedRows;
    // Each dataChanged range is expanded into single rows, for example rows 1 to 2 become {1, 2},
    // so the comparison does not depend on how rows were grouped.
    for (const QList<QVariant>& signal : changed) {
        const auto first = signal.at(0).value<QModelIndex>().row();
        const auto last = signal.at(1).value<QModelIndex>().row();
        for (int row = first; row <= last; ++row) {
            changedRows.push_back(row);
        }
    }
    EXPECT_EQ(changedRows, c.changed);
    EXPECT_EQ(ranges(inserted), c.inserted);
    EXPECT_EQ(ranges(removed), c.removed);
    EXPECT_EQ(reset.size(), c.reset ? 1 : 0);
    // Whatever it told, it now shows the sessions given, in their order.
    ASSERT_EQ(list.rowCount(), static_cast<int>(c.after.size()));
    for (std::size_t row = 0; row < c.after.size(); ++row) {
        EXPECT_EQ(list.data(list.index(static_cast<int>(row)), AgentSessionListModel::RowRole)
                      .value<AgentSessionRowValue>(),
                  agentSessionRowValue(c.after[row]))
            << "row " << row;
    }
}

// In EventsGatheredBeforeOneComputation, a is removed at row 0, b becomes waiting and is reported
// at its new row 0, and d and e are inserted at rows 2 to 3. A different order of the same ids is
// reported as one reset instead.
INSTANTIATE_TEST_SUITE_P(
    Changes, AgentSessionListTest,
    ::testing::Values(ListCase{.name = "OneSessionFinishes",
                               .before = {session("a"), session("b"), session("c")},
                               .after = {session("a"), session("b", 'i', 5), session("c")},
                               .changed = {1}},
                      ListCase{.name = "ANewSessionIsAppended",
                               .before = {session("a"), session("b")},
                               .after = {session("a"), session("b"), session("c")},
                               .inserted = {{2, 2}}},
                      ListCase{.name = "TheFirstSessionsArrive",
                               .after = {session("a"), session("b")},
                               .inserted = {{0, 1}}},
                      ListCase{.name = "AnEndedSessionGoes",
                               .before = {session("a"), session("b"), session("c")},
                               .after = {session("a"), session("c")},
                               .removed = {{1, 1}}},
                      ListCase{.name = "NeighboursEndTogether",
                               .before = {session("a"), session("b"), session("c"), session("d")},
                               .after = {session("a"), session("d")},
                               .removed = {{1, 2}}},
                      ListCase{
                          .name = "EventsGatheredBeforeOneComputation",
                          .before = {session("a"), session("b"), session("c")},
                          .after = {session("b", 'a'), session("c"), session("d"), session("e")},
                          .changed = {0},
                          .inserted = {{2, 3}},
                          .removed = {{0, 0}}},
                      // The time of the last event is not shown.
                      ListCase{.name = "AnEventThatChangesNothingShown",
                               .before = {session("a"), session("b")},
                               .after = {session("a", 'w', 3), session("b")}},
                      ListCase{.name = "AnotherOrderIsTakenAnew",
                               .before = {session("a"), session("b")},
                               .after = {session("b"), session("a")},
                               .reset = true}),
    byName<ListCase>);

// The running session's view model, reading the sessions from an observed list.
class AgentActiveShownTest : public ::testing::Test {
protected:
    AgentActiveShownTest() { qtApplication(); }

    // Counts every computation of the view's input; sessions.get() reads the observed list at that
    // moment.
    AgentActiveInput read() {
        ++reads;
        return AgentActiveInput{sessions.get(), std::nullopt, AgentEndAction::letSleep, kStart};
    }

    int rows() { return adapter.sessions()->rowCount(); }

    // Starts with one session, a.
    Observable<std::vector<AgentSession>> sessions{std::vector<AgentSession>{session("a")}};
    int reads = 0;
    // Builds the adapter with the fixture's read as its input; the test below shows this reads
    // once on construction.
    AgentActiveAdapter adapter{[this] { return read(); }, {}};
};

TEST_F(AgentActiveShownTest, AHiddenViewReadsNothingAndCatchesUpOnceShown) {
    // The single read so far is the one made on construction.
    ASSERT_EQ(reads, 1);
    adapter.setShown(false);
    // Three sessions are appended while hidden, with the loop run until quiet after each one.
    for (const char* id : {"b", "c", "d"}) {
        sessions.modify([id](auto& list) { list.push_back(session(id)); });
        runQtLoopUntilQuiet();
    }
    // Only the change that came first reaches it: from then on it follows nothing.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(rows(), 1);

    // Showing again recomputes exactly once, catching up on all three additions: 1 + 3 = 4 rows.
    adapter.setShown(true);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(rows(), 4);
    EXPECT_TRUE(adapter.view().hasSessions);

    // Once shown, a removal is followed again and recomputed on a turn of the loop.
    sessions.modify([](auto& list) { list.pop_back(); });
    runQtLoopUntilQuiet();
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(rows(), 3);
}

TEST_F(AgentActiveShownTest, ShownAgainWithoutAChangeItComputesNothing) {
    // Hiding and showing with nothing changed in between computes nothing. The next change is
    // computed once.
    adapter.setShown(false);
    adapter.setShown(true);
    EXPECT_EQ(reads, 1);
    sessions.modify([](auto& list) { list.push_back(session("b")); });
    runQtLoopUntilQuiet();
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(rows(), 2);
}

} // namespace
} // namespace tarnel::test
