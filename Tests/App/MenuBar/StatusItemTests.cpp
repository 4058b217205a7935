#include "MenuBar/StatusItem.h"
#include "Observation/Observable.h"
#include "PrivateBus.h"
#include "TestDates.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <climits>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tarnel {
namespace {

using testing::BusKind;
using testing::MockSpec;
using testing::PrivateBus;
using testing::processEventsUntil;
using testing::utcDate;

const Date kStart = utcDate(2026, 5, 4, 9);
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// A tray host's watcher on a private session bus, and our item published beside it.
class StatusItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ensureQtApplication();
        auto started = PrivateBus::start();
        ASSERT_TRUE(started) << started.error();
        bus = std::move(*started);
        startWatcher();
        item.emplace([this] { return read(); },
                     StatusItem::Callbacks{[this](QPoint anchor, bool hasAnchor) {
                                               activations.push_back(hasAnchor ? anchor
                                                                               : QPoint(-1, -1));
                                           },
                                           [this] { actions.emplace_back("settings"); },
                                           [this] {
                                               actions.emplace_back("quit");
                                           }},
                     bus->connect(BusKind::session));
    }

    void startWatcher() {
        auto mock = bus->startMock(
            MockSpec::adHoc(BusKind::session, kWatcher, "/StatusNotifierWatcher", kWatcher));
        ASSERT_TRUE(mock) << mock.error();
        watcher = *mock;
        ASSERT_TRUE(watcher->addMethod(kWatcher, "RegisterStatusNotifierItem", "s", "", ""));
    }

    StatusItemInput read() const { return StatusItemInput{session.get(), now, true, "Tarnel"}; }

    // The item answers on this same thread, so every call waits by running the event loop.
    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& args) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(item->serviceName(), path, interface, method);
        message.setArguments(args);
        QDBusPendingCall pending = bus->control(BusKind::session).asyncCall(message);
        EXPECT_TRUE(processEventsUntil([&] { return pending.isFinished(); }));
        return pending.reply();
    }

    QVariant property(const QString& name) {
        const QDBusMessage reply = call("/StatusNotifierItem", "org.freedesktop.DBus.Properties",
                                        "Get", {kItemInterface, name});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }

    bool waitForRegistrations(std::size_t count) {
        return processEventsUntil([&] {
            auto calls = watcher->methodCalls("RegisterStatusNotifierItem");
            return calls && calls->size() >= count;
        });
    }

    std::unique_ptr<PrivateBus> bus;
    testing::DBusMock* watcher = nullptr;
    Observable<std::optional<ActiveSession>> session;
    Date now = kStart + Seconds{49.7};
    std::vector<QPoint> activations;
    std::vector<std::string> actions;
    std::optional<StatusItem> item;
};

TEST_F(StatusItemTest, RegistersWithTheWatcherUnderItsPath) {
    ASSERT_TRUE(waitForRegistrations(1));
    const auto calls = watcher->methodCalls("RegisterStatusNotifierItem");
    ASSERT_TRUE(calls);
    EXPECT_EQ(calls->front().args.value(0).toString(), "/StatusNotifierItem");
    EXPECT_TRUE(processEventsUntil([&] { return item->isRegistered(); }));
}

TEST_F(StatusItemTest, PublishesTheIconPixmapsIdAndMenu) {
    EXPECT_EQ(property("Id").toString(), "Tarnel");
    EXPECT_EQ(property("Menu").value<QDBusObjectPath>().path(), "/MenuBar");
    const auto pixmaps = qdbus_cast<IconPixmaps>(property("IconPixmap"));
    ASSERT_FALSE(pixmaps.isEmpty());
    for (const IconPixmap& pixmap : pixmaps) {
        EXPECT_EQ(pixmap.data.size(), pixmap.width * pixmap.height * 4) << pixmap.width;
    }
    // Something of the mark is drawn: not every pixel is transparent.
    EXPECT_NE(pixmaps.back().data.count('\0'), pixmaps.back().data.size());
}

TEST_F(StatusItemTest, LabelAndTooltipShowTheTimeLeftOfASession) {
    EXPECT_EQ(property("XAyatanaLabel").toString(), "");
    session.set(ActiveSession{SessionPlan::timer(Seconds{60}), kStart, kStart + Seconds{60},
                              SessionOptions{false, false}, std::nullopt, std::nullopt, false});
    ASSERT_TRUE(processEventsUntil([&] { return property("XAyatanaLabel").toString() != ""; }));
    EXPECT_EQ(property("XAyatanaLabel").toString(), "0:11");
    const auto toolTip = qdbus_cast<ToolTip>(property("ToolTip"));
    EXPECT_EQ(toolTip.text, "0:11");
}

TEST_F(StatusItemTest, ActivateReportsTheAnchorOrItsAbsence) {
    call("/StatusNotifierItem", kItemInterface, "Activate", {120, 8});
    call("/StatusNotifierItem", kItemInterface, "Activate", {0, 0});
    call("/StatusNotifierItem", kItemInterface, "Activate", {INT_MAX, INT_MIN});
    EXPECT_EQ(activations,
              (std::vector<QPoint>{QPoint(120, 8), QPoint(-1, -1), QPoint(INT_MAX, INT_MIN)}));
}

TEST_F(StatusItemTest, MenuLayoutListsTheEntriesAndClicksReachTheirActions) {
    const QDBusMessage layout =
        call("/MenuBar", "com.canonical.dbusmenu", "GetLayout", {0, -1, QStringList{}});
    ASSERT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
    const auto root = qdbus_cast<DBusMenuLayoutItem>(layout.arguments().value(1));
    ASSERT_EQ(root.children.size(), 2);
    EXPECT_EQ(root.children[0].properties.value("label").toString(), "Settings\u2026");
    EXPECT_EQ(root.children[1].properties.value("label").toString(), "Quit Tarnel");

    const QVariant none = QVariant::fromValue(QDBusVariant(QString{}));
    call("/MenuBar", "com.canonical.dbusmenu", "Event", {1, "hovered", none, 0u});
    call("/MenuBar", "com.canonical.dbusmenu", "Event", {1, "clicked", none, 0u});
    call("/MenuBar", "com.canonical.dbusmenu", "Event", {99, "clicked", none, 0u});
    call("/MenuBar", "com.canonical.dbusmenu", "Event", {2, "clicked", none, 0u});
    EXPECT_EQ(actions, (std::vector<std::string>{"settings", "quit"}));
}

TEST_F(StatusItemTest, RegistersAgainWhenTheWatcherComesBack) {
    ASSERT_TRUE(waitForRegistrations(1));
    watcher->kill();
    ASSERT_TRUE(processEventsUntil([&] { return !bus->hasOwner(BusKind::session, kWatcher); }));
    startWatcher();
    EXPECT_TRUE(waitForRegistrations(1));
}

} // namespace
} // namespace tarnel
