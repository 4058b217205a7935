/*
 * Checks that the panel's view adapter turns model observations into a view and a changed signal
 * only on a later pass of the Qt event loop, never during the model's write. It also checks that
 * presses go to the recorded actions. The fixture owns a fake model of three observables, a log of
 * action names and the adapter. The adapter's read function builds a fresh PanelInput from the
 * fake each time it is called. Tests set observables, pump the loop with processEvents, then read
 * view() or the call log.
 */
#include "Observation/Observable.h"
#include "Panel/Adapters/PanelViewAdapter.h"
#include "PanelTestSupport.h"
#include "QtTestLoop.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarnel {
namespace {

using Connection = HookSettingsFile::Connection;

// A stand-in for the model: the observed values the panel frame reads.
struct FakePanelModel {
    Observable<bool> isActive{false};
    Observable<SessionMode> mode{SessionMode::timer};
    // Starts empty, so agent mode has no connected agent until a test sets one.
    Observable<AgentConnections> connections;

    // Leaves the start refusal and the guardrails empty, so only activity, mode and connections
    // vary between tests.
    PanelInput read() const {
        return PanelInput{isActive.get(), mode.get(), std::nullopt, connections.get(), {}};
    }
};

class PanelViewAdapterTest : public ::testing::Test {
protected:
    // Makes sure a Qt application exists before the members below are built, since the adapter's
    // updates travel through the Qt event loop.
    PanelViewAdapterTest() { test::qtApplication(); }

    PanelViewAdapter::Actions recordingActions() {
        return PanelViewAdapter::Actions{[this] { calls.emplace_back("start"); },
                                         [this] { calls.emplace_back("stop"); },
                                         [this] { calls.emplace_back("agentSettings"); },
                                         [this] {
                                             calls.emplace_back("settings");
                                         }};
    }

    FakePanelModel model;
    test::EnglishFormat english;
    std::vector<std::string> calls;
    // Declared after the model, formatter and call log it captures, so all three are built before
    // it and outlive it.
    PanelViewAdapter adapter{[this] { return model.read(); }, english.format, "Tarnel",
                             recordingActions()};
};

TEST_F(PanelViewAdapterTest, FollowsObservedChangesOnALaterTurnOfTheLoop) {
    EXPECT_EQ(adapter.view().primaryTitle, "Start Session");
    int changes = 0;
    QObject::connect(&adapter, &ViewAdapter::changed, [&changes] { ++changes; });

    model.isActive.set(true);
    // Never inside the model's write: the new state is read once the loop turns.
    EXPECT_EQ(changes, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(adapter.view().primaryTitle, "Stop");
    EXPECT_EQ(adapter.view().primaryKind, PrimaryActionKind::Stop);

    // A refresh that finds nothing new emits nothing.
    adapter.refresh();
    EXPECT_EQ(changes, 1);
}

TEST_F(PanelViewAdapterTest, PressActsOnTheShownStateAndTheAgentNeedAtThePress) {
    // Idle timer with no agent need, so this press starts.
    adapter.pressPrimary();
    model.mode.set(SessionMode::agent);
    // The agent need is read at the press, even before the view has caught up.
    adapter.pressPrimary();
    model.connections.set({{AgentKind::codex, Connection::connected}});
    adapter.pressPrimary();
    model.isActive.set(true);
    QCoreApplication::processEvents();
    // The agent connected at the previous press, which still started. The shown state turns active
    // only after the loop turns, so this press stops.
    adapter.pressPrimary();
    adapter.openSettings();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"start", "agentSettings", "start", "stop", "settings"}));
}

TEST_F(PanelViewAdapterTest, TextsReachQmlByteForByte) {
    model.mode.set(SessionMode::agent);
    QCoreApplication::processEvents();
    EXPECT_EQ(adapter.view().primaryTitle.toStdString(), "Connect an Agent\u2026");
    EXPECT_FALSE(adapter.view().hasStartBlocker);
}

} // namespace
} // namespace tarnel
