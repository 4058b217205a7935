// The agent sessions' rows: computed once for a flood of events, changed one at a time, made as
// they come into sight, and idle while hidden.
#include "PanelControllerFixture.h"

namespace tarnel::test {
namespace {

class PanelAgentRowsTest : public PanelControllerTest {};

TEST_F(PanelAgentRowsTest, AFloodOfAgentEventsComputesTheAgentViewsOnce) {
    startAgentSession();
    open();
    AgentActiveAdapter* agentsView = panel->models()->agentActiveModel();
    int changes = 0;
    QObject::connect(agentsView, &ViewAdapter::changed, [&changes] { ++changes; });
    constexpr int kEvents = 2000;
    for (int index = 0; index < kEvents; ++index) {
        model->agents().record(AgentEvent{AgentKind::claudeCode, "session-" + std::to_string(index),
                                          "/home/u/project", AgentSignal::working, model->now()});
    }
    settle();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(agentsView->sessions()->rowCount(), kEvents);
}

TEST_F(PanelAgentRowsTest, AnAgentEventChangesOnlyTheRowOfItsSession) {
    startAgentSession();
    for (int index = 0; index < 3; ++index) {
        recordAgentEvent(index, AgentSignal::working);
    }
    open();
    ASSERT_TRUE(runQtLoopUntil([this] { return sessionStatus(2) == "Working"; }));
    const std::vector<QPointer<QQuickItem>> before{sessionRow(0), sessionRow(1), sessionRow(2)};

    recordAgentEvent(1, AgentSignal::finished);
    ASSERT_TRUE(runQtLoopUntil([this] { return sessionStatus(1) == "Done"; }));
    // Long enough for what an event would set off (a computation, rows made or let go of); the
    // open panel's spinners keep the loop from ever falling quiet.
    runQtLoopFor(std::chrono::milliseconds{200});

    // The rows on the screen are the ones made before: the other sessions' rows were not made
    // again, nor was the one whose status changed.
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(sessionRow(index), before[static_cast<std::size_t>(index)].data())
            << "row " << index;
    }
    EXPECT_EQ(sessionStatus(0), "Working");
    EXPECT_EQ(sessionStatus(2), "Working");
}

TEST_F(PanelAgentRowsTest, RowsAreMadeAsTheyComeIntoSightAndTheListScrolls) {
    startAgentSession();
    constexpr int kSessions = 300;
    for (int index = 0; index < kSessions; ++index) {
        recordAgentEvent(index, AgentSignal::working);
    }
    open();
    ASSERT_TRUE(runQtLoopUntil([this] { return sessionRow(0) != nullptr; }));
    // Long enough for what an event would set off (a computation, rows made or let go of); the
    // open panel's spinners keep the loop from ever falling quiet.
    runQtLoopFor(std::chrono::milliseconds{200});
    EXPECT_LT(sessionRows().size(), 40u);
    EXPECT_EQ(sessionRow(kSessions - 1), nullptr);
    // The list scrolls inside its card, which keeps the panel on the screen.
    QQuickItem* list = item("agentSessionRows");
    ASSERT_NE(list, nullptr);
    EXPECT_LT(list->height(), list->property("contentHeight").toReal());
    EXPECT_LE(cardSize().height(), window().screen()->availableGeometry().height());
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    ASSERT_TRUE(runQtLoopUntil([this] { return sessionRow(kSessions - 1) != nullptr; }));
    EXPECT_EQ(sessionStatus(kSessions - 1), "Working");
    EXPECT_LT(sessionRows().size(), 80u);
}

enum class AgentRowsHiddenBy { closedPanel, anotherView };

struct HiddenRowsCase {
    const char* name;
    AgentRowsHiddenBy hiddenBy;
};

TARNEL_PRINTS_CASE_NAME(HiddenRowsCase)

class HiddenAgentRowsTest : public PanelControllerTest,
                            public ::testing::WithParamInterface<HiddenRowsCase> {};

TEST_P(HiddenAgentRowsTest, EventsDoNoWorkUntilTheRowsShowAgain) {
    recordAgentEvent(0, AgentSignal::working);
    switch (GetParam().hiddenBy) {
    case AgentRowsHiddenBy::closedPanel:
        startAgentSession();
        open();
        ASSERT_TRUE(runQtLoopUntil([this] { return sessionRow(0) != nullptr; }));
        closeAndWait();
        break;
    case AgentRowsHiddenBy::anotherView:
        // The panel shows the idle content, under which the agent rows wait.
        open();
        break;
    }
    // Long enough for what an event would set off (a computation, rows made or let go of); the
    // open panel's spinners keep the loop from ever falling quiet.
    runQtLoopFor(std::chrono::milliseconds{200});
    const std::size_t rowsBefore = sessionRows().size();
    int computed = 0;
    QObject::connect(panel->models()->agentActiveModel(), &ViewAdapter::changed,
                     [&computed] { ++computed; });

    // As many as the card shows without scrolling.
    for (int index = 1; index <= 2; ++index) {
        recordAgentEvent(index, AgentSignal::working);
        recordAgentEvent(index - 1, AgentSignal::finished);
        settle();
    }
    // Long enough for what an event would set off (a computation, rows made or let go of); the
    // open panel's spinners keep the loop from ever falling quiet.
    runQtLoopFor(std::chrono::milliseconds{200});
    EXPECT_EQ(computed, 0);
    EXPECT_EQ(sessionRows().size(), rowsBefore);

    // Shown again, the rows are those of the sessions now.
    switch (GetParam().hiddenBy) {
    case AgentRowsHiddenBy::closedPanel:
        open();
        break;
    case AgentRowsHiddenBy::anotherView:
        startAgentSession();
        break;
    }
    ASSERT_TRUE(runQtLoopUntil([this] { return sessionStatus(2) == "Working"; }));
    for (int index = 0; index < 2; ++index) {
        EXPECT_EQ(sessionStatus(index), "Done") << "session " << index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hidden, HiddenAgentRowsTest,
    ::testing::Values(HiddenRowsCase{"ThePanelIsClosed", AgentRowsHiddenBy::closedPanel},
                      HiddenRowsCase{"TheIdleContentShows", AgentRowsHiddenBy::anotherView}),
    byName<HiddenRowsCase>);

} // namespace
} // namespace tarnel::test
