// The freedesktop notification adapter against dbusmock's notification server on a private
// session bus: what each post sends, replacing and closing per identifier, the servers with and
// without buttons or markup, answers emitted by the test, and servers that are missing or restart.
#include "MockedServices.h"
#include "NotificationBusTest.h"
#include "System/Notifications/FreedesktopNotifier.h"

#include <QDBusArgument>
#include <QDBusServiceWatcher>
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
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// dbusmock's default capabilities have markup but no buttons.
const QString kWithoutActions = QStringLiteral(R"({"capabilities": "body body-markup"})");
// With kWithoutActions above, these give the three servers the capability test runs against:
// buttons and markup, and buttons without markup, where the body must go out unescaped.
const QString kWithActions = QStringLiteral(R"({"capabilities": "actions body body-markup"})");
const QString kPlainWithActions = QStringLiteral(R"({"capabilities": "actions body"})");

// Thin handle on one mock notification daemon that it does not own: it reads back what the server
// was sent and asked to close, waits for those counts while the Qt loop runs, and emits the
// signals a desktop server sends when the user acts.
class Server {
public:
    explicit Server(test::DBusMock* mock) : mock_(mock) {}

    std::vector<test::MockNotification> notified() const { return test::notificationsSent(*mock_); }
    std::vector<uint> closed() const { return test::notificationsClosed(*mock_); }
    // Each check reads the mock's whole list again; false means the count was not reached before
    // runQtLoopUntil stopped waiting.
    bool waitForNotified(std::size_t count) const {
        return runQtLoopUntil([&] { return notified().size() >= count; });
    }
    bool waitForClosed(std::size_t count) const {
        return runQtLoopUntil([&] { return closed().size() >= count; });
    }
    // ActionInvoked has signature "us", a notification id and an action key. This is what a server
    // sends when a button, or the notification body as "default", is clicked.
    void emitAction(uint id, const QString& action) const {
        // A fatal assertion inside a void helper returns only from the helper, so the calling test
        // keeps running after a failed emit.
        ASSERT_TRUE(mock_->emitSignal(QStringLiteral("org.freedesktop.Notifications"),
                                      QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                                      {id, action}));
    }
    // NotificationClosed with reason 2, which the freedesktop notification specification defines
    // as dismissed by the user.
    void emitClosed(uint id) const {
        ASSERT_TRUE(mock_->emitSignal(QStringLiteral("org.freedesktop.Notifications"),
                                      QStringLiteral("NotificationClosed"), QStringLiteral("uu"),
                                      {id, 2U}));
    }
    test::DBusMock* mock() const { return mock_; }

private:
    test::DBusMock* mock_;
};

// A notification with no buttons. The trailing flags false and true make it one with sound: the
// test below finds no suppress-sound hint on it.
NotificationRequest request(std::string identifier, std::string body = "Body") {
    return {std::move(identifier), "Title", std::move(body), {}, false, true};
}

class FreedesktopNotifierTest : public test::NotificationBusTest {
protected:
    // Starts a daemon with the given capability JSON on the test's private bus. A failed start is
    // reported with the mock's error text.
    Server startServer(const QString& parameters) {
        auto mock = bus->startMock(MockSpec::notificationDaemon(parameters));
        EXPECT_TRUE(mock) << mock.error();
        return Server{mock.value_or(nullptr)};
    }
    // Starts the server and waits until the notifier's connection has seen it arrive: a watcher
    // on the same connection learns of the new owner in the same delivery as the notifier.
    Server startServerSeenByNotifier(const QString& parameters) {
        // The watcher must use the notifier's own connection, so its registration signal is
        // ordered with the one the notifier receives.
        QDBusServiceWatcher watcher(QStringLiteral("org.freedesktop.Notifications"), connection,
                                    QDBusServiceWatcher::WatchForRegistration);
        bool registered = false;
        QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered,
                         [&] { registered = true; });
        auto server = startServer(parameters);
        EXPECT_TRUE(runQtLoopUntil([&] { return registered; }));
        // The notifier's own watcher hears of the server by a delivery of its own, which may
        // still be queued when ours has run.
        deliverQueuedAnswers();
        return server;
    }
    // The server with buttons and markup, and a notifier on it.
    Server startServerAndNotifier() {
        auto server = startServer(kWithActions);
        makeNotifier();
        return server;
    }
    // Seeing the Notify call on the server does not mean the notifier has taken in the server's
    // reply. Delivering queued answers afterwards lets it record the reply before the test's next
    // call.
    bool notifiedAtLeast(const Server& server, std::size_t count) {
        const bool arrived = server.waitForNotified(count);
        deliverQueuedAnswers();
        return arrived;
    }
    bool closedAtLeast(const Server& server, std::size_t count) {
        const bool arrived = server.waitForClosed(count);
        deliverQueuedAnswers();
        return arrived;
    }
    // Opens a new session-bus connection for the notifier. The name and icon given here are the
    // appName, appIcon and desktop-entry values checked below. Each response is recorded as
    // "<identifier> <action>", the form the answer tests compare with.
    void makeNotifier() {
        connection = bus->connect(BusKind::session);
        notifier = std::make_unique<FreedesktopNotifier>(connection, QStringLiteral("Tarnel"),
                                                         QStringLiteral("com.vornstead.app"));
        notifier->setOnResponse([this](std::string_view request, std::string_view action) {
            responses.push_back(std::string{request} + " " + std::string{action});
        });
    }

    std::unique_ptr<FreedesktopNotifier> notifier;
    // Filled on the Qt loop, so tests wait with runQtLoopUntil before reading it.
    std::vector<std::string> responses;
};

// --- what one post sends, on servers that can and cannot show buttons and markup ---

struct CapabilityCase {
    // Used as the test-name suffix through PrintTo and the name generator.
    std::string name;
    QString parameters;
    QStringList actions;
    // The body the server should receive: escaped when the server announced body-markup, otherwise
    // exactly as given.
    QString body;
    // Kept by the server, buttons and all, until closed.
    bool resident;
};

void PrintTo(const CapabilityCase& value, std::ostream* out) {
    *out << value.name;
}

class FreedesktopNotifierCapabilityTest : public FreedesktopNotifierTest,
                                          public ::testing::WithParamInterface<CapabilityCase> {};

// The title contains markup characters but must arrive unchanged on every server; only the body's
// treatment depends on the announced capabilities.
TEST_P(FreedesktopNotifierCapabilityTest, sendsButtonsAndBodyAsTheServerCanShowThem) {
    const auto server = startServer(GetParam().parameters);
    makeNotifier();
    // The trailing true and false give the suppress-sound hint checked below, and here a "default"
    // entry precedes the button where buttons are allowed.
    notifier->add({"updates.available",
                   "Claude Code finished in <i>a&b</i>",
                   "In <b>R&D</b> folder",
                   {{"session.extend", "+15 min"}},
                   true,
                   false});
    ASSERT_TRUE(notifiedAtLeast(server, 1)) << server.mock()->log();
    const auto sent = server.notified().front();
    EXPECT_EQ(sent.appName, QStringLiteral("Tarnel"));
    EXPECT_EQ(sent.replaces, 0U);
    EXPECT_EQ(sent.title, QStringLiteral("Claude Code finished in <i>a&b</i>"))
        << "the summary is plain text on every server";
    EXPECT_EQ(sent.body, GetParam().body);
    // When the server allows buttons, the actions list is flat key and label pairs: "default" with
    // an empty label first, then each button's key and label.
    EXPECT_EQ(sent.actions, GetParam().actions);
    EXPECT_EQ(sent.hints.value(QStringLiteral("suppress-sound")).toBool(), true);
    EXPECT_EQ(sent.hints.value(QStringLiteral("resident")).toBool(), GetParam().resident);
}

// The rows differ only in capabilities. Without "actions", no buttons are sent and the
// notification is not marked resident. Without "body-markup", the body's <b> and & go out as
// typed.
INSTANTIATE_TEST_SUITE_P(
    Servers, FreedesktopNotifierCapabilityTest,
    ::testing::Values(CapabilityCase{"buttonsAndMarkup",
                                     kWithActions,
                                     {"default", "", "session.extend", "+15 min"},
                                     "In &lt;b&gt;R&amp;D&lt;/b&gt; folder",
                                     true},
                      CapabilityCase{"markupWithoutButtons",
                                     kWithoutActions,
                                     {},
                                     "In &lt;b&gt;R&amp;D&lt;/b&gt; folder",
                                     false},
                      CapabilityCase{"buttonsWithoutMarkup",
                                     kPlainWithActions,
                                     {"default", "", "session.extend", "+15 min"},
                                     "In <b>R&D</b> folder",
                                     true}),
    [](const auto& info) { return info.param.name; });

TEST_F(FreedesktopNotifierTest, aNotificationWithSoundAsksForNoSilence) {
    const auto server = startServerAndNotifier();
    notifier->add(request("session.ended"));
    ASSERT_TRUE(notifiedAtLeast(server, 1));
    EXPECT_FALSE(server.notified().front().hints.contains(QStringLiteral("suppress-sound")));
    EXPECT_THAT(server.notified().front().actions, IsEmpty());
    EXPECT_FALSE(server.notified().front().hints.contains(QStringLiteral("resident")));
}

// A notification kept by the server with its buttons must not outlive the notifier, whose
// receiver alone answers them; the others may stay.
TEST_F(FreedesktopNotifierTest, aNotifierThatGoesAwayClosesTheNotificationsWithButtons) {
    // The mock numbers posts from 1 in the order they arrive, so id 1 is the endingSoon post, the
    // only one of the three carrying a button. Destroying the notifier must close that one and
    // leave the other two.
    const auto server = startServerAndNotifier();
    notifier->add(
        {"session.endingSoon", "Title", "Body", {{"session.extend", "+15 min"}}, false, true});
    notifier->add({"updates.available", "Title", "Body", {}, true, false});
    notifier->add(request("session.ended"));
    ASSERT_TRUE(notifiedAtLeast(server, 3));
    notifier.reset();
    EXPECT_TRUE(closedAtLeast(server, 1));
    EXPECT_THAT(server.closed(), ElementsAre(1U)) << "the first post, the only one with buttons";
}

// The server shows the application's own icon (installed under the desktop entry's name) and
// groups the notifications under its desktop entry, silent ones and reposts alike.
TEST_F(FreedesktopNotifierTest, everyNotificationNamesTheApplicationsIconAndDesktopEntry) {
    // Checked for a sounding post, a silent post, and a repost of the same identifier.
    const auto server = startServerAndNotifier();
    notifier->add(request("session.ended"));
    ASSERT_TRUE(notifiedAtLeast(server, 1));
    notifier->add({"updates.available", "Tarnel 2.0 is available", "Body", {}, true, false});
    notifier->add(request("session.ended", "Again"));
    ASSERT_TRUE(notifiedAtLeast(server, 3));
    for (const test::MockNotification& sent : server.notified()) {
        EXPECT_EQ(sent.appIcon, QStringLiteral("com.vornstead.app")) << sent.body.toStdString();
        EXPECT_EQ(sent.hints.value(QStringLiteral("desktop-entry")),
                  QVariant(QStringLiteral("com.vornstead.app")))
            << sent.body.toStdString();
    }
}

// Three posts and two requestAuthorization calls must produce one GetCapabilities call, so the
// notifier reuses the answer it first read.
TEST_F(FreedesktopNotifierTest, theServerIsAskedItsCapabilitiesOnceBeforeTheFirstPost) {
    const auto server = startServerAndNotifier();
    notifier->requestAuthorization();
    notifier->add(request("session.endingSoon"));
    notifier->add(request("session.heatWarning"));
    ASSERT_TRUE(notifiedAtLeast(server, 2));
    notifier->requestAuthorization();
    notifier->add(request("session.ended"));
    ASSERT_TRUE(notifiedAtLeast(server, 3));
    // methodCalls can itself fail, and its error is shown before the count is read.
    const auto asked = server.mock()->methodCalls(QStringLiteral("GetCapabilities"));
    ASSERT_TRUE(asked) << asked.error();
    EXPECT_EQ(asked->size(), 1U);
}

// --- one live notification per identifier ---

TEST_F(FreedesktopNotifierTest, aRepostReplacesItsIdentifiersNotificationOnly) {
    // endingSoon gets id 1 and heatWarning id 2. The repost of endingSoon must carry replaces 1,
    // while the first post of a different identifier carries 0.
    const auto server = startServerAndNotifier();
    notifier->add(request("session.endingSoon"));
    ASSERT_TRUE(notifiedAtLeast(server, 1));
    notifier->add(request("session.heatWarning"));
    ASSERT_TRUE(notifiedAtLeast(server, 2));
    notifier->add(request("session.endingSoon", "again"));
    ASSERT_TRUE(notifiedAtLeast(server, 3));
    const auto sent = server.notified();
    EXPECT_EQ(sent[1].replaces, 0U);
    EXPECT_EQ(sent[2].replaces, 1U);
    EXPECT_EQ(sent[2].body, QStringLiteral("again"));
}

// Once removeDelivered has closed id 1, the notifier no longer holds an id for endingSoon, so its
// next post replaces 0 and the server sees a new notification.
TEST_F(FreedesktopNotifierTest, removingClosesTheNotificationAndTheNextPostIsNew) {
    const auto server = startServerAndNotifier();
    notifier->add(request("session.endingSoon"));
    ASSERT_TRUE(notifiedAtLeast(server, 1));
    notifier->add(request("session.heatWarning"));
    ASSERT_TRUE(notifiedAtLeast(server, 2));
    notifier->removeDelivered("session.endingSoon");
    ASSERT_TRUE(closedAtLeast(server, 1));
    notifier->add(request("session.endingSoon"));
    ASSERT_TRUE(notifiedAtLeast(server, 3));
    EXPECT_THAT(server.closed(), ElementsAre(1U));
    EXPECT_EQ(server.notified()[2].replaces, 0U);
}

// The endingSoon post, which becomes id 2, is removed before its reply has been handled. The
// notifier must close id 2 as soon as the reply reveals it.
TEST_F(FreedesktopNotifierTest, aNotificationRemovedWhileItsPostIsUnderWayIsClosedWhenItArrives) {
    const auto server = startServerAndNotifier();
    notifier->add(request("session.heatWarning"));
    ASSERT_TRUE(notifiedAtLeast(server, 1));
    notifier->add(request("session.endingSoon"));
    notifier->removeDelivered("session.endingSoon");
    ASSERT_TRUE(closedAtLeast(server, 1));
    EXPECT_THAT(server.closed(), ElementsAre(2U));
}

// endingSoon is added and removed in the same turn, before any answer. The server ends with one
// notification and no close, so the removal stops the post from being shown rather than closing it
// afterwards.
TEST_F(FreedesktopNotifierTest, removingBeforeTheServerAnsweredSendsNothing) {
    const auto server = startServerAndNotifier();
    notifier->add(request("session.endingSoon"));
    notifier->removeDelivered("session.endingSoon");
    notifier->add(request("session.heatWarning"));
    ASSERT_TRUE(notifiedAtLeast(server, 1));
    EXPECT_EQ(server.notified().size(), 1U);
    EXPECT_EQ(server.notified().front().title, QStringLiteral("Title"));
    EXPECT_THAT(server.closed(), IsEmpty());
}

// "first" becomes id 2 and "second" id 3. Because "second" was sent before id 2 was known, it
// could not replace id 2, so the notifier closes it; "third" then replaces id 3.
TEST_F(FreedesktopNotifierTest, twoPostsBeforeTheFirstAnswerLeaveOneNotification) {
    const auto server = startServerAndNotifier();
    notifier->add(request("session.heatWarning"));
    ASSERT_TRUE(notifiedAtLeast(server, 1));
    notifier->add(request("session.endingSoon", "first"));
    notifier->add(request("session.endingSoon", "second"));
    ASSERT_TRUE(closedAtLeast(server, 1));
    EXPECT_THAT(server.closed(), ElementsAre(2U)) << "the first one, which nothing replaced";
    notifier->add(request("session.endingSoon", "third"));
    ASSERT_TRUE(notifiedAtLeast(server, 4));
    EXPECT_EQ(server.notified()[3].replaces, 3U);
}

// The user dismisses id 1. The later click on id 2 only marks that the close has been delivered,
// and the repost of endingSoon must then be new, with replaces 0, not a replacement of the
// dismissed id.
TEST_F(FreedesktopNotifierTest, aNotificationTheUserDismissedIsPostedAnew) {
    const auto server = startServerAndNotifier();
    notifier->add(request("session.endingSoon"));
    notifier->add(request("session.heatWarning"));
    ASSERT_TRUE(notifiedAtLeast(server, 2));
    server.emitClosed(1);
    // Signals of one sender arrive in order: once this answer is in, so is the close.
    server.emitAction(2, QStringLiteral("default"));
    ASSERT_TRUE(runQtLoopUntil([&] { return !responses.empty(); }));
    notifier->add(request("session.endingSoon"));
    ASSERT_TRUE(notifiedAtLeast(server, 3));
    EXPECT_EQ(server.notified()[2].replaces, 0U);
}

// --- answers ---

TEST_F(FreedesktopNotifierTest, buttonsAndClicksReachTheReceiverUnderTheirIdentifier) {
    // Id 99 belongs to no post and must produce no response. The other two responses carry the
    // identifier each id was posted under.
    const auto server = startServerAndNotifier();
    notifier->add(request("session.endingSoon"));
    notifier->add(request("updates.available"));
    ASSERT_TRUE(notifiedAtLeast(server, 2));
    server.emitAction(99, QStringLiteral("session.extend"));
    server.emitAction(1, QStringLiteral("session.extend"));
    server.emitAction(2, QStringLiteral("default"));
    ASSERT_TRUE(runQtLoopUntil([&] { return responses.size() >= 2; }));
    EXPECT_THAT(responses,
                ElementsAre("session.endingSoon session.extend", "updates.available default"));
}

// After removeDelivered, a click the server still reports for id 1 is ignored, while id 2 is
// answered as usual.
TEST_F(FreedesktopNotifierTest, anAnswerForAClosedNotificationIsDropped) {
    const auto server = startServerAndNotifier();
    notifier->add(request("session.endingSoon"));
    notifier->add(request("updates.available"));
    ASSERT_TRUE(notifiedAtLeast(server, 2));
    notifier->removeDelivered("session.endingSoon");
    server.emitAction(1, QStringLiteral("session.extend"));
    server.emitAction(2, QStringLiteral("default"));
    ASSERT_TRUE(runQtLoopUntil([&] { return !responses.empty(); }));
    EXPECT_THAT(responses, ElementsAre("updates.available default"));
}

// --- servers missing or restarting ---

TEST_F(FreedesktopNotifierTest, withoutAServerPostsAreDroppedAndALaterServerGetsTheNextOnes) {
    // With no server owning the name, add, remove and the capability request must not fail, and
    // nothing reaches the server once it starts. The later post's actions have no leading
    // "default", because its last flag is true, unlike the capability rows where it is false.
    makeNotifier();
    notifier->requestAuthorization();
    notifier->add(request("session.endingSoon"));
    notifier->removeDelivered("session.heatWarning");
    const auto server = startServerSeenByNotifier(kWithActions);
    notifier->add({"session.endingSoon", "T", "B", {{"session.extend", "+15 min"}}, false, true});
    ASSERT_TRUE(notifiedAtLeast(server, 1));
    const auto sent = server.notified();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent.front().actions, (QStringList{"session.extend", "+15 min"}));
}

// After the old server is killed and its name has no owner, ids it gave out mean nothing to the
// new one. The next post must be new, and its buttons must be dropped because the new server lacks
// "actions".
TEST_F(FreedesktopNotifierTest, aRestartedServerGetsNewNotificationsNotReplacements) {
    auto server = startServerAndNotifier();
    notifier->add(request("session.endingSoon"));
    notifier->add(request("session.heatWarning"));
    ASSERT_TRUE(notifiedAtLeast(server, 2));
    server.mock()->kill();
    ASSERT_TRUE(runQtLoopUntil(
        [&] { return !bus->hasOwner(BusKind::session, "org.freedesktop.Notifications"); }));
    server = startServerSeenByNotifier(kWithoutActions);
    notifier->add({"session.heatWarning", "T", "B", {{"session.extend", "+15 min"}}, false, true});
    ASSERT_TRUE(notifiedAtLeast(server, 1));
    EXPECT_EQ(server.notified().front().replaces, 0U);
    EXPECT_THAT(server.notified().front().actions, IsEmpty())
        << "the new server's capabilities were read again";
}

// --- the time in the ending-soon body ---

} // namespace
} // namespace tarnel
