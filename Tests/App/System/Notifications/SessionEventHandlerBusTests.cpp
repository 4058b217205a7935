// The whole chain on a private session bus: coordinator, event handler, session notifier and the
// freedesktop adapter against dbusmock's notification server. Each end reason leaves the
// notifications the user should see, and the server's "+15 min" answer extends the session.
#include "FakeContinuousTimer.h"
#include "FakeDeadlineScheduler.h"
#include "ManualClock.h"
#include "ManualExecutor.h"
#include "MockedServices.h"
#include "NotificationBusTest.h"
#include "Panel/Adapters/QLocaleShortTime.h"
#include "SessionEventHandlerFakes.h"
#include "SessionTestSupport.h"
#include "System/Notifications/FreedesktopNotifier.h"
#include "System/Notifications/SessionEventHandler.h"
#include "System/Notifications/SessionNotifier.h"

#include <QLocale>
#include <QTimeZone>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tarnel {
namespace {

using test::BusKind;
using test::MockSpec;
using test::runQtLoopUntil;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Configuration for the mock notification daemon, listing actions and body among its capabilities;
// the tests below read both the body and the action pairs of what the server receives.
const QString kBusWithActions = QStringLiteral(R"({"capabilities": "actions body"})");
// The manual clock starts here, so the one-hour timer session started below plans its end at
// 11:00.
const Date kStart = test::at(10, 0);

// Builds the real chain on the private bus. wire() must run before the session starts, because the
// coordinator's events reach the notifier only through the handler that wire() creates.
// startServer() normally comes first so the adapter's posts have a receiver.
class SessionEventHandlerBusTest : public test::NotificationBusTest {
protected:
    // Starts the notification-daemon mock on the private bus and keeps a non-owning pointer to it;
    // the pointer stays null in tests that never call this.
    void startServer() {
        auto started = bus->startMock(MockSpec::notificationDaemon(kBusWithActions));
        ASSERT_TRUE(started) << started.error();
        server = *started;
    }

    // The connection is kept in the fixture's member so deliverQueuedAnswers() later calls on the
    // very connection the adapter uses.
    void wire() {
        connection = bus->connect(BusKind::session);
        auto freedesktop = std::make_unique<FreedesktopNotifier>(
            connection, QStringLiteral("Tarnel"), QStringLiteral("com.vornstead.app"));
        // Kept as a raw pointer because ownership moves into the session notifier on the next
        // line; settle() uses it to post straight through the adapter.
        center = freedesktop.get();
        auto notifier = std::make_shared<SessionNotifier>(
            std::move(freedesktop),
            // The C locale, the system's under LANG=C.UTF-8, writes seconds in its own short
            // format; the notification's time of day still has none.
            [shortTime = QLocaleShortTime(QLocale::c(), QTimeZone::utc())](Date date) {
                // With the C locale in UTC, the planned end of 11:00 becomes the body "The session
                // ends at 11:00." checked below.
                return shortTime.shortTime(date);
            },
            "Tarnel");
        // Created without the closed-lid hold that the unit tests pass; the alarm plays on the
        // fake continuous timer and the counting player.
        handler = SessionEventHandler::create(
            notifier, std::make_unique<HeatAlarm>(mainThread, continuous, player), model);
    }

    // 3600 seconds from 10:00 plans the end at 11:00; both session options are off.
    void startTimerSession() {
        ASSERT_TRUE(
            coordinator->start(SessionPlan::timer(Seconds{3600}), SessionOptions{false, false})
                .has_value());
    }
    // The planned end is 11:00; the ending-soon warning comes five minutes before.
    void reachEndingSoon() { scheduler.advance(clock, test::at(10, 55)); }

    // Reads the server's record, so it needs startServer() to have run first.
    std::vector<test::MockNotification> notified() const {
        return test::notificationsSent(*server);
    }
    // Ids of the notifications the server was asked to close, in order.
    std::vector<uint> closed() const { return test::notificationsClosed(*server); }
    // Waits until the server has the post, then until the notifier has its answer.
    bool waitForNotified(std::size_t count) {
        // Spins the Qt loop until the server holds at least count posts.
        const bool arrived = runQtLoopUntil([&] { return notified().size() >= count; });
        if (server) {
            // After the posts arrive, their replies, such as the id assigned to the ending-soon
            // notification, are flushed to the adapter, so a later close or button press can refer
            // to them.
            deliverQueuedAnswers();
        }
        // Reports only the first wait, so a missing post fails the caller's assert even though the
        // answers were still flushed.
        return arrived;
    }
    // Everything sent before a last post has reached the server once that post has.
    bool settle() {
        // For example, with two posts already recorded, this waits for three: the sentinel arrives
        // last, so everything sent before it over the same connection is already on the server.
        const auto count = notified().size();
        // The sentinel goes straight through the adapter and shows up as the last title in every
        // test's list.
        center->add({"test.sentinel", "sentinel", "", {}, false, true});
        return waitForNotified(count + 1);
    }

    // Owned by the private bus.
    test::DBusMock* server = nullptr;
    test::ManualClock clock{kStart};
    test::FakeDeadlineScheduler scheduler;
    test::FakeContinuousTimer continuous;
    test::ManualExecutor mainThread;
    test::CountingPlayer player;
    // Declared after the clock and scheduler, so those are initialised before the coordinator
    // borrows them and destroyed after it; makeTestCoordinator does not own them.
    std::shared_ptr<SessionCoordinator> coordinator = test::makeTestCoordinator(clock, scheduler);
    // Wraps the coordinator and gives the forced end action the hand-driven continuous timer, so
    // tests advance countdowns with continuous.advance().
    std::shared_ptr<test::FakeSessionEventModel> model =
        std::make_shared<test::FakeSessionEventModel>(coordinator, continuous);
    // Owned by the session notifier.
    FreedesktopNotifier* center = nullptr;
    // Released with the fixture; while it lives, the coordinator's events reach the notifier.
    std::shared_ptr<SessionEventHandler> handler;
};

struct EndCase {
    std::string name;
    EndReason reason;
    // Empty when the end is not announced.
    std::string title;
    std::string body;
};

// Prints only the case name, so failure messages name the end reason rather than dumping the
// struct.
void PrintTo(const EndCase& value, std::ostream* out) {
    *out << value.name;
}

class SessionEventHandlerBusEndTest : public SessionEventHandlerBusTest,
                                      public ::testing::WithParamInterface<EndCase> {};

// The ending-soon post is the server's first, so it gets id 1. Stopping must close id 1 and, for
// announced reasons, post one new notification. Stop, sleep and termination post nothing, leaving
// only the closure.
TEST_P(SessionEventHandlerBusEndTest, endingTheSessionLeavesTheNotificationsItsReasonAsks) {
    startServer();
    wire();
    startTimerSession();
    reachEndingSoon();
    // The mock's log is printed on failure to show what the server did receive.
    ASSERT_TRUE(waitForNotified(1)) << server->log();
    const auto endingSoon = notified().front();
    EXPECT_EQ(endingSoon.title, "5 minutes left");
    EXPECT_EQ(endingSoon.body, "The session ends at 11:00.");
    EXPECT_EQ(endingSoon.actions, (QStringList{"session.extend", "+15 min"}));

    coordinator->stop(GetParam().reason);
    // Ensures the closure and any end post have reached the server before closed() and notified()
    // are read.
    ASSERT_TRUE(settle());

    EXPECT_FALSE(coordinator->state().isActive());
    // The ending-soon notification was the first post, hence id 1.
    EXPECT_THAT(closed(), ElementsAre(1U)) << "the ending-soon notification is withdrawn";
    auto titles = std::vector<std::string>{"5 minutes left"};
    if (!GetParam().title.empty()) {
        titles.push_back(GetParam().title);
    }
    titles.push_back("sentinel");
    std::vector<std::string> sentTitles;
    for (const auto& sent : notified()) {
        sentTitles.push_back(sent.title.toStdString());
    }
    EXPECT_THAT(sentTitles, ElementsAreArray(titles));
    if (!GetParam().title.empty()) {
        // Index 1 is the end notification, after the ending-soon one and before the sentinel.
        const auto ended = notified()[1];
        EXPECT_EQ(ended.body.toStdString(), GetParam().body);
        // Zero means the end is posted as a new notification rather than replacing the ending-soon
        // one.
        EXPECT_EQ(ended.replaces, 0U);
        EXPECT_TRUE(ended.actions.isEmpty());
    }
}

// The body shared by every announced end except overheating.
const std::string kBusSleepAgain = "Your computer can go to sleep again.";

// One case per end reason. An empty title means only the ending-soon notification is withdrawn;
// lowBattery(8) becomes "battery at 8%" in the title.
INSTANTIATE_TEST_SUITE_P(
    EveryEndReason, SessionEventHandlerBusEndTest,
    ::testing::Values(EndCase{"lowBattery", EndReason::lowBattery(8),
                              "Session ended \u2014 battery at 8%", kBusSleepAgain},
                      EndCase{"timeElapsed", EndReason::timeElapsed(),
                              "Session ended \u2014 time is up", kBusSleepAgain},
                      EndCase{"chargerDisconnected", EndReason::chargerDisconnected(),
                              "Session ended \u2014 charger unplugged", kBusSleepAgain},
                      EndCase{"batteryTimeLimit", EndReason::batteryTimeLimit(),
                              "Session ended \u2014 battery time limit reached", kBusSleepAgain},
                      EndCase{"closedLidTimeLimit", EndReason::closedLidTimeLimit(),
                              "Session ended \u2014 4-hour limit reached", kBusSleepAgain},
                      EndCase{"overheating", EndReason::overheating(),
                              "Session ended \u2014 computer too hot",
                              "Closed-lid mode is off so the computer can cool down."},
                      EndCase{"safetyCapReached", EndReason::safetyCapReached(),
                              "Session ended \u2014 safety limit reached", kBusSleepAgain},
                      EndCase{"agentsFinished", EndReason::agentsFinished(),
                              "Codex finished in MyProject", kBusSleepAgain},
                      EndCase{"stoppedByUser", EndReason::stoppedByUser(), "", ""},
                      EndCase{"systemSleep", EndReason::systemSleep(), "", ""},
                      EndCase{"appTerminated", EndReason::appTerminated(), "", ""}),
    [](const auto& info) { return info.param.name; });

// The server emits ActionInvoked with signature "us": the uint id 1 of the ending-soon
// notification and the action key, as a real server would when the button is pressed.
TEST_F(SessionEventHandlerBusTest, theServersExtendAnswerExtendsTheRunningSession) {
    startServer();
    wire();
    startTimerSession();
    reachEndingSoon();
    ASSERT_TRUE(waitForNotified(1)) << server->log();
    ASSERT_TRUE(server->emitSignal(QStringLiteral("org.freedesktop.Notifications"),
                                   QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                                   {1U, QStringLiteral("session.extend")}));
    // The signal arrives asynchronously, so the loop runs until the session's end has moved 15
    // minutes, from 11:00 to 11:15.
    ASSERT_TRUE(runQtLoopUntil([&] {
        const auto* session = coordinator->state().activeSession();
        return session && session->endsAt == test::at(11, 15);
    }));
    ASSERT_TRUE(settle());
    EXPECT_THAT(closed(), ElementsAre(1U)) << "the ending-soon notification no longer applies";
}

// Without an ending-soon post, the agents-finished notification is the server's first and gets id
// 1, the id the cancel signal names.
TEST_F(SessionEventHandlerBusTest, theCancelAnswerStopsTheCountdownAndClosesItsNotification) {
    startServer();
    wire();
    std::vector<AgentEndAction> performed;
    model->forcedEndAction().setPerform(
        [&](AgentEndAction action) { performed.push_back(action); });
    auto settings = coordinator->settings();
    settings.agents.endAction = AgentEndAction::shutDown;
    coordinator->setSettings(settings);
    startTimerSession();
    coordinator->stop(EndReason::agentsFinished());
    ASSERT_TRUE(waitForNotified(1)) << server->log();
    const auto finished = notified().front();
    EXPECT_EQ(finished.body, "The computer will shut down in 1 minute. Save your work.");
    EXPECT_EQ(finished.actions, (QStringList{"agents.cancelForcedAction", "Cancel"}));

    ASSERT_TRUE(server->emitSignal(QStringLiteral("org.freedesktop.Notifications"),
                                   QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                                   {1U, QStringLiteral("agents.cancelForcedAction")}));
    // The cancel reaches the handler only after the signal crosses the bus, hence the wait.
    ASSERT_TRUE(runQtLoopUntil([&] { return !model->forcedEndAction().pending(); }));
    ASSERT_TRUE(settle());
    // Asserts only that id 1 is among the closures, whatever else was closed.
    EXPECT_THAT(closed(), Contains(1U));
    // 120 seconds is well past the one-minute countdown; nothing may run once it was cancelled.
    continuous.advance(Seconds{120});
    EXPECT_TRUE(performed.empty());
}

// Nothing listens on the bus, so the adapter's posts go unanswered. This test never calls
// notified(), settle() or waitForNotified(), which all read the server.
TEST_F(SessionEventHandlerBusTest, withoutAServerTheSessionStillEndsAndTheCountdownStillRuns) {
    wire();
    std::vector<AgentEndAction> performed;
    model->forcedEndAction().setPerform(
        [&](AgentEndAction action) { performed.push_back(action); });
    auto settings = coordinator->settings();
    settings.agents.endAction = AgentEndAction::sleepNow;
    coordinator->setSettings(settings);
    startTimerSession();
    reachEndingSoon();
    coordinator->stop(EndReason::agentsFinished());
    EXPECT_FALSE(coordinator->state().isActive());
    ASSERT_TRUE(model->forcedEndAction().pending().has_value());
    // Sixty seconds reaches the countdown's deadline, so the configured sleep runs exactly once.
    continuous.advance(Seconds{60});
    EXPECT_THAT(performed, ElementsAre(AgentEndAction::sleepNow));
}

} // namespace
} // namespace tarnel
