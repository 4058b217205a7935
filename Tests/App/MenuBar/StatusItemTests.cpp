/*
 * Runs a real StatusItem on a private session bus and talks to it the way tray hosts do, over the
 * StatusNotifierItem and dbusmenu interfaces. It checks registration, the published properties and
 * change signals, the menu layout and events, the answers to malformed calls, the menu and icon
 * chosen for each host, and the system-tray fallback. StatusItemBusTest owns the bus, an optional
 * mock watcher and the item, and records what the item's callbacks and logger receive. SetUp
 * starts the bus before anything else. startWatcher and makeItem then run in whatever order a test
 * needs, and TearDown destroys the item before the bus. Because the item answers on the test's own
 * thread, every bus call is sent asynchronously and waits by spinning the Qt event loop.
 */
#include "CaseName.h"
#include "LiveModelConfiguration.h"
#include "MenuBar/StatusItem.h"
#include "Observation/Observable.h"
#include "PrivateBus.h"
#include "QtTestLoop.h"
#include "RecordingLogger.h"
#include "TestDates.h"
#include "TrayTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <climits>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tarnel {
namespace {

using test::BusKind;
using test::MockSpec;
using test::PrivateBus;
using test::runQtLoopUntil;
using test::utcDate;

const Date kItemStart = utcDate(2026, 5, 4, 9);
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/MenuBar");

// An empty string wrapped as a D-Bus variant, sent as the data argument of dbusmenu events, which
// these tests leave empty.
QVariant noData() {
    return QVariant::fromValue(QDBusVariant(QString{}));
}

// A 60-second timer from kItemStart. With now 49.7 s in, 10.3 s remain and the label reads 0:11.
ActiveSession timerSession() {
    return ActiveSession{SessionPlan::timer(Seconds{60}),
                         kItemStart,
                         kItemStart + Seconds{60},
                         SessionOptions{false, false},
                         std::nullopt,
                         std::nullopt,
                         false};
}

// A private session bus with our item on it, and (for most tests) a tray host's watcher.
class StatusItemBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // First: the suite's QApplication, which the XEmbed stand-in needs.
        ASSERT_TRUE(test::ensureTrayApplication());
        auto started = PrivateBus::start();
        // Fails the test before it runs, reporting why the bus could not start.
        ASSERT_TRUE(started) << started.error();
        bus = std::move(*started);
    }

    void TearDown() override {
        // The item goes first, while the bus it is connected to still exists.
        item.reset();
        bus.reset();
    }

    void startWatcher(const QString& registerCode = {}) {
        // The mock owns the watcher's name and object path. Its RegisterStatusNotifierItem takes
        // one string, returns nothing and runs registerCode as its body; an empty body gives a
        // plain reply. The ASSERTs here only leave this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        auto mock = bus->startMock(
            MockSpec::adHoc(BusKind::session, kWatcher, "/StatusNotifierWatcher", kWatcher));
        ASSERT_TRUE(mock) << mock.error();
        watcher = *mock;
        ASSERT_TRUE(
            watcher->addMethod(kWatcher, "RegisterStatusNotifierItem", "s", "", registerCode));
    }

    void makeItem() {
        // The callbacks are, in order, activation, settings, quit and panel opening, and a missing
        // anchor is recorded as (-1, -1). The icon names come from the build tree, so the item
        // publishes a theme path.
        item.emplace(
            [this] { return read(); },
            statusIconNames(test::buildApplicationFolder() / "tarnel", "com.vornstead.app"),
            StatusItem::Callbacks{[this](QPoint anchor, bool hasAnchor) {
                                      activations.push_back(hasAnchor ? anchor : QPoint(-1, -1));
                                  },
                                  [this] { actions.emplace_back("settings"); },
                                  [this] { actions.emplace_back("quit"); },
                                  [this](QPoint anchor, bool hasAnchor) {
                                      panelOpenings.push_back(hasAnchor ? anchor : QPoint(-1, -1));
                                  }},
            bus->connect(BusKind::session), logger);
    }

    // The countdown setting is always on here.
    StatusItemInput read() const { return StatusItemInput{session.get(), now, true, "Tarnel"}; }

    // The item answers on this same thread, so every call waits by running the event loop.
    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& args) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(item->serviceName(), path, interface, method);
        message.setArguments(args);
        QDBusPendingCall pending = bus->control(BusKind::session).asyncCall(message);
        EXPECT_TRUE(runQtLoopUntil([&] { return pending.isFinished(); }));
        // An error reply is returned like any other, so callers can check its type.
        return pending.reply();
    }

    QVariant property(const QString& name) {
        // A standard Properties.Get on the item interface, which returns the value wrapped in a
        // variant that is unwrapped here. On an error reply the expectation fails and an invalid
        // QVariant is returned.
        const QDBusMessage reply =
            call(kItemPath, "org.freedesktop.DBus.Properties", "Get", {kItemInterface, name});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }

    std::size_t registrations() {
        // Counts only the calls the current mock has recorded; no record at all counts as zero.
        auto calls = watcher->methodCalls("RegisterStatusNotifierItem");
        return calls ? calls->size() : 0;
    }

    bool waitForRegistrations(std::size_t count) {
        return runQtLoopUntil([&] { return registrations() >= count; });
    }

    bool fallbackShown() const {
        // True only when the item has created its QSystemTrayIcon and made it visible.
        return item->fallbackIcon() != nullptr && item->fallbackIcon()->isVisible();
    }

    std::unique_ptr<PrivateBus> bus;
    // Null until startWatcher runs.
    test::DBusMock* watcher = nullptr;
    test::RecordingLogger logger;
    Observable<std::optional<ActiveSession>> session;
    Date now = kItemStart + Seconds{49.7};
    std::vector<QPoint> activations;
    std::vector<std::string> actions;
    std::vector<QPoint> panelOpenings;
    // Optional so that each test chooses when the item is built, before or after a watcher
    // appears.
    std::optional<StatusItem> item;
};

class StatusItemTest : public StatusItemBusTest {
protected:
    void SetUp() override {
        StatusItemBusTest::SetUp();
        // The watcher is on the bus before the item is built, so the item finds it from the start.
        ASSERT_NO_FATAL_FAILURE(startWatcher());
        makeItem();
    }
};

// Counts one D-Bus signal of the item: QtDBus hands signals only to slots, and a QAction's
// trigger() is a slot whose calls a test can count.
struct BusSignalCount {
    BusSignalCount(QDBusConnection connection, const QString& service, const QString& path,
                   const QString& interface, const QString& name) {
        QObject::connect(&relay, &QAction::triggered, [this] { ++count; });
        // connected is false when the signal match cannot be added; callers assert on it before
        // waiting on count.
        connected = connection.connect(service, path, interface, name, &relay, SLOT(trigger()));
    }
    QAction relay;
    int count = 0;
    bool connected = false;
};

TEST_F(StatusItemTest, RegistersWithTheWatcherUnderItsPath) {
    ASSERT_TRUE(waitForRegistrations(1));
    const auto calls = watcher->methodCalls("RegisterStatusNotifierItem");
    ASSERT_TRUE(calls);
    // The first argument is the item's object path, not a service name.
    EXPECT_EQ(calls->front().args.value(0).toString(), "/StatusNotifierItem");
    EXPECT_TRUE(runQtLoopUntil([&] { return item->isRegistered(); }));
    // While registered, the item keeps its fallback tray icon hidden.
    EXPECT_FALSE(fallbackShown());
}

TEST_F(StatusItemTest, PublishesTheIconPixmapsIdAndMenu) {
    EXPECT_EQ(property("Id").toString(), "Tarnel");
    EXPECT_EQ(property("Menu").value<QDBusObjectPath>().path(), "/MenuBar");
    const auto pixmaps = qdbus_cast<IconPixmaps>(property("IconPixmap"));
    ASSERT_FALSE(pixmaps.isEmpty());
    for (const IconPixmap& pixmap : pixmaps) {
        // Four bytes per pixel for each published size.
        EXPECT_EQ(pixmap.data.size(), pixmap.width * pixmap.height * 4) << pixmap.width;
    }
    // Something of the mark is drawn: not every pixel is transparent.
    EXPECT_NE(pixmaps.back().data.count('\0'), pixmaps.back().data.size());
}

// The file a host finds for the item's current icon name under its theme path.
QString themedIconFile(const QString& themePath, const QString& name) {
    return themePath + "/hicolor/scalable/apps/" + name + ".svg";
}

TEST_F(StatusItemTest, NamesASymbolicIconForEachStateFromTheBuildTreesThemeBesideThePixmaps) {
    BusSignalCount newIcon(bus->control(BusKind::session), item->serviceName(), kItemPath,
                           kItemInterface, "NewIcon");
    ASSERT_TRUE(newIcon.connected);
    // The theme path must stay the same across states, so that hosts need only look up the new
    // name.
    const QString themePath = property("IconThemePath").toString();
    ASSERT_FALSE(themePath.isEmpty());
    const QString idle = property("IconName").toString();
    // Hosts colour "-symbolic" icons for their own panel.
    EXPECT_TRUE(idle.endsWith("-symbolic")) << idle.toStdString();
    EXPECT_TRUE(QFile::exists(themedIconFile(themePath, idle))) << idle.toStdString();
    EXPECT_FALSE(qdbus_cast<IconPixmaps>(property("IconPixmap")).isEmpty());

    // Starting a session switches the item to the active name and emits NewIcon.
    session.set(timerSession());
    ASSERT_TRUE(runQtLoopUntil([&] { return newIcon.count >= 1; }));
    const QString active = property("IconName").toString();
    EXPECT_NE(active, idle);
    EXPECT_TRUE(active.endsWith("-symbolic")) << active.toStdString();
    EXPECT_TRUE(QFile::exists(themedIconFile(themePath, active))) << active.toStdString();
    EXPECT_EQ(property("IconThemePath").toString(), themePath);
    EXPECT_FALSE(qdbus_cast<IconPixmaps>(property("IconPixmap")).isEmpty());

    // Ending the session restores the idle name, with a second NewIcon.
    session.set(std::nullopt);
    ASSERT_TRUE(runQtLoopUntil([&] { return newIcon.count >= 2; }));
    EXPECT_EQ(property("IconName").toString(), idle);
}

TEST_F(StatusItemTest, IconFollowsTheSessionAndTheSchemeAndHostsAreTold) {
    BusSignalCount newIcon(bus->control(BusKind::session), item->serviceName(), kItemPath,
                           kItemInterface, "NewIcon");
    ASSERT_TRUE(newIcon.connected);
    const auto idle = qdbus_cast<IconPixmaps>(property("IconPixmap"));
    session.set(timerSession());
    ASSERT_TRUE(runQtLoopUntil([&] { return newIcon.count >= 1; }));
    const auto active = qdbus_cast<IconPixmaps>(property("IconPixmap"));
    ASSERT_EQ(active.size(), idle.size());
    // The active and idle pixmaps are compared on their last entry.
    EXPECT_NE(active.back().data, idle.back().data);
    session.set(std::nullopt);
    ASSERT_TRUE(runQtLoopUntil([&] { return newIcon.count >= 2; }));
    // Returning to idle gives back the first idle pixmap byte for byte.
    EXPECT_EQ(qdbus_cast<IconPixmaps>(property("IconPixmap")).back().data, idle.back().data);
    session.set(timerSession());
    ASSERT_TRUE(runQtLoopUntil([&] { return newIcon.count >= 3; }));

    const int before = newIcon.count;
    // setDarkAppearance changes the published pixmaps at once: they are read back here without any
    // waiting.
    item->setDarkAppearance(true);
    const auto dark = qdbus_cast<IconPixmaps>(property("IconPixmap"));
    item->setDarkAppearance(false);
    const auto light = qdbus_cast<IconPixmaps>(property("IconPixmap"));
    EXPECT_NE(dark.back().data, light.back().data);
    // Hosts are told through another NewIcon, which may arrive later.
    EXPECT_TRUE(runQtLoopUntil([&] { return newIcon.count > before; }));
}

TEST_F(StatusItemTest, LabelAndTooltipShowTheTimeLeftOfASession) {
    BusSignalCount newLabel(bus->control(BusKind::session), item->serviceName(), kItemPath,
                            kItemInterface, "XAyatanaNewLabel");
    BusSignalCount newToolTip(bus->control(BusKind::session), item->serviceName(), kItemPath,
                              kItemInterface, "NewToolTip");
    // With no session there is no label.
    EXPECT_EQ(property("XAyatanaLabel").toString(), "");
    session.set(timerSession());
    ASSERT_TRUE(runQtLoopUntil([&] { return property("XAyatanaLabel").toString() != ""; }));
    // Unlike the adapter's title, the label has no leading space.
    EXPECT_EQ(property("XAyatanaLabel").toString(), "0:11");
    const auto toolTip = qdbus_cast<ToolTip>(property("ToolTip"));
    EXPECT_EQ(toolTip.title, "Tarnel, session active");
    EXPECT_EQ(toolTip.text, "0:11");
    // Hosts re-read only what they are told changed.
    EXPECT_TRUE(runQtLoopUntil([&] { return newLabel.count >= 1 && newToolTip.count >= 1; }));

    session.set(std::nullopt);
    ASSERT_TRUE(runQtLoopUntil([&] { return property("XAyatanaLabel").toString() == ""; }));
    // Ending the session empties the tooltip text as well.
    EXPECT_EQ(qdbus_cast<ToolTip>(property("ToolTip")).text, "");
}

TEST_F(StatusItemTest, ActivateReportsTheAnchorOrItsAbsence) {
    call(kItemPath, kItemInterface, "Activate", {120, 8});
    call(kItemPath, kItemInterface, "Activate", {0, 0});
    call(kItemPath, kItemInterface, "Activate", {INT_MAX, INT_MIN});
    call(kItemPath, kItemInterface, "Activate", {-1280, -40});
    // (0, 0) is reported as no anchor, that is (-1, -1). Every other pair, extremes and negative
    // coordinates included, passes through unchanged.
    EXPECT_EQ(activations, (std::vector<QPoint>{QPoint(120, 8), QPoint(-1, -1),
                                                QPoint(INT_MAX, INT_MIN), QPoint(-1280, -40)}));
}

TEST_F(StatusItemTest, MenuLayoutListsTheEntriesAndClicksReachTheirActions) {
    // Parent 0 is the root; depth -1 asks for every level, and the empty list asks for every
    // property.
    const QDBusMessage layout =
        call(kMenuPath, kMenuInterface, "GetLayout", {0, -1, QStringList{}});
    ASSERT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
    // The reply is (revision, layout), so the tree is the second argument.
    const auto root = qdbus_cast<DBusMenuLayoutItem>(layout.arguments().value(1));
    ASSERT_EQ(root.children.size(), 2);
    EXPECT_EQ(root.children[0].properties.value("label").toString(), "Settings\u2026");
    EXPECT_EQ(root.children[1].properties.value("label").toString(), "Quit Tarnel");
    const auto shortcut = [](const DBusMenuLayoutItem& entry) {
        return qdbus_cast<QList<QStringList>>(entry.properties.value("shortcut"));
    };
    // Shortcuts are lists of key chords: the menu model's comma and q become comma and q, each
    // with Control.
    EXPECT_EQ(shortcut(root.children[0]), (QList<QStringList>{{"Control", "comma"}}));
    EXPECT_EQ(shortcut(root.children[1]), (QList<QStringList>{{"Control", "q"}}));

    // What GNOME's extension and Plasma send when the menu opens and an entry is chosen.
    EXPECT_FALSE(call(kMenuPath, kMenuInterface, "AboutToShow", {0}).arguments().value(0).toBool());
    // Only the clicks on ids 1 and 2 run actions. Id 99 is not an entry, and the opened, hovered
    // and closed events do nothing.
    call(kMenuPath, kMenuInterface, "Event", {0, "opened", noData(), 0u});
    call(kMenuPath, kMenuInterface, "Event", {1, "hovered", noData(), 0u});
    call(kMenuPath, kMenuInterface, "Event", {1, "clicked", noData(), 0u});
    call(kMenuPath, kMenuInterface, "Event", {99, "clicked", noData(), 0u});
    call(kMenuPath, kMenuInterface, "Event", {2, "clicked", noData(), 0u});
    call(kMenuPath, kMenuInterface, "Event", {0, "closed", noData(), 0u});
    EXPECT_EQ(actions, (std::vector<std::string>{"settings", "quit"}));
}

TEST_F(StatusItemTest, EventGroupsActAndNameTheIdsTheMenuDoesNotHave) {
    const QList<DBusMenuEvent> events{{2, "clicked", QDBusVariant(0), 0},
                                      {77, "clicked", QDBusVariant(0), 0},
                                      {1, "hovered", QDBusVariant(0), 0}};
    const QDBusMessage reply =
        call(kMenuPath, kMenuInterface, "EventGroup", {QVariant::fromValue(events)});
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    // EventGroup acts on the ids it knows and returns the ones it does not. The click on 2 runs
    // Quit, the hover on 1 does nothing, and 77 is named back.
    EXPECT_EQ(qdbus_cast<QList<int>>(reply.arguments().value(0)), QList<int>{77});
    EXPECT_EQ(actions, std::vector<std::string>{"quit"});

    const QDBusMessage shown = call(kMenuPath, kMenuInterface, "AboutToShowGroup",
                                    {QVariant::fromValue(QList<int>{0, 1, 9})});
    ASSERT_EQ(shown.type(), QDBusMessage::ReplyMessage) << shown.errorMessage().toStdString();
    // AboutToShowGroup returns the ids that need an update, none here, then the ids it does not
    // know: only 9, since 0 and 1 exist.
    EXPECT_EQ(qdbus_cast<QList<int>>(shown.arguments().value(0)), QList<int>{});
    EXPECT_EQ(qdbus_cast<QList<int>>(shown.arguments().value(1)), QList<int>{9});
}

// A broken or hostile host: every call is answered (an error where it makes no sense), nothing
// runs an action, and the item keeps answering afterwards.
struct HostileCall {
    const char* name;
    QString path;
    QString interface;
    QString method;
    QVariantList args;
    // True when the item must answer with an error, false when it must give a plain reply that
    // runs nothing.
    bool refused;
};

TARNEL_PRINTS_CASE_NAME(HostileCall)

class HostileHostTest : public StatusItemTest, public ::testing::WithParamInterface<HostileCall> {};

TEST_P(HostileHostTest, IsAnsweredAndChangesNothing) {
    const HostileCall& hostile = GetParam();
    const QDBusMessage reply = call(hostile.path, hostile.interface, hostile.method, hostile.args);
    EXPECT_EQ(reply.type(),
              hostile.refused ? QDBusMessage::ErrorMessage : QDBusMessage::ReplyMessage)
        << reply.errorMessage().toStdString();
    EXPECT_TRUE(actions.empty());
    // Reading Id afterwards shows that the item still answers on the bus.
    EXPECT_EQ(property("Id").toString(), "Tarnel");
}

// Wrong argument types, missing arguments, unknown ids and unknown properties are refused with
// errors. Calls the item accepts but ignores are answered with no effect: Scroll,
// SecondaryActivate, a click on the root and an unknown event type on Quit.
INSTANTIATE_TEST_SUITE_P(
    Calls, HostileHostTest,
    ::testing::Values(
        HostileCall{"ActivateWithTexts", kItemPath, kItemInterface, "Activate", {"x", "y"}, true},
        HostileCall{"ActivateWithoutCoordinates", kItemPath, kItemInterface, "Activate", {}, true},
        HostileCall{
            "ScrollFarAway", kItemPath, kItemInterface, "Scroll", {INT_MIN, "sideways"}, false},
        HostileCall{"SecondaryActivateAtTheEdge",
                    kItemPath,
                    kItemInterface,
                    "SecondaryActivate",
                    {INT_MIN, INT_MAX},
                    false},
        HostileCall{"EventWithANumberForItsName",
                    kMenuPath,
                    kMenuInterface,
                    "Event",
                    {2, 5, noData(), 0u},
                    true},
        HostileCall{"ClickOnAnUnknownId",
                    kMenuPath,
                    kMenuInterface,
                    "Event",
                    {INT_MIN, "clicked", noData(), 0u},
                    true},
        HostileCall{"ClickOnTheRoot",
                    kMenuPath,
                    kMenuInterface,
                    "Event",
                    {0, "clicked", noData(), 0u},
                    false},
        HostileCall{"UnknownEventOnQuit",
                    kMenuPath,
                    kMenuInterface,
                    "Event",
                    {2, "exploded", noData(), 0u},
                    false},
        HostileCall{"EventGroupOfNumbers",
                    kMenuPath,
                    kMenuInterface,
                    "EventGroup",
                    {QVariant::fromValue(QList<int>{1, 2})},
                    true},
        HostileCall{"LayoutOfAnUnknownParent",
                    kMenuPath,
                    kMenuInterface,
                    "GetLayout",
                    {42, -1, QStringList{}},
                    true},
        HostileCall{"LayoutWithTextArguments",
                    kMenuPath,
                    kMenuInterface,
                    "GetLayout",
                    {"0", "-1", "all"},
                    true},
        HostileCall{
            "PropertyOfANegativeId", kMenuPath, kMenuInterface, "GetProperty", {-7, "label"}, true},
        HostileCall{"UnknownPropertyOfAnEntry",
                    kMenuPath,
                    kMenuInterface,
                    "GetProperty",
                    {1, "icon-data"},
                    true},
        HostileCall{
            "AboutToShowAnUnknownId", kMenuPath, kMenuInterface, "AboutToShow", {1000}, true}),
    [](const ::testing::TestParamInfo<HostileCall>& info) { return info.param.name; });

TEST_F(StatusItemTest, ContextMenuAtAPointFarOffScreenOpensOnTheScreen) {
    // Even from this extreme anchor, the popup must overlap the primary screen.
    call(kItemPath, kItemInterface, "ContextMenu", {INT_MAX, INT_MIN});
    ASSERT_TRUE(runQtLoopUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    QWidget* menu = QApplication::activePopupWidget();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(screen.intersects(menu->geometry()))
        << menu->geometry().x() << "," << menu->geometry().y();
    // Closing the popup without choosing an entry runs no action.
    menu->close();
    EXPECT_TRUE(actions.empty());
}

TEST_F(StatusItemTest, RegistersAgainWhenTheWatcherComesBack) {
    ASSERT_TRUE(waitForRegistrations(1));
    // Killing the mock frees the watcher's name, and the item must notice and drop its registered
    // state.
    watcher->kill();
    ASSERT_TRUE(runQtLoopUntil([&] { return !bus->hasOwner(BusKind::session, kWatcher); }));
    ASSERT_TRUE(runQtLoopUntil([&] { return !item->isRegistered(); }));
    // A fresh mock counts calls from zero, so a single registration shows that the item registered
    // again.
    ASSERT_NO_FATAL_FAILURE(startWatcher());
    EXPECT_TRUE(waitForRegistrations(1));
    EXPECT_TRUE(runQtLoopUntil([&] { return item->isRegistered(); }));
}

// A tray host's watcher served by a connection of the test's own, which may hold other names of
// a desktop's shell, as GNOME Shell's connection holds the watcher of its AppIndicator extension.
class ConnectionWatcher final : public QDBusVirtualObject {
public:
    // Offers no introspection data; callers use the method directly.
    QString introspect(const QString&) const override { return {}; }
    // Answers RegisterStatusNotifierItem with an empty reply. Any other member returns false and
    // is left to QtDBus.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("RegisterStatusNotifierItem")) {
            return false;
        }
        connection.send(message.createReply());
        return true;
    }
};

// Which shell hosts the tray: GNOME Shell serves the watcher from its own connection; Plasma's
// tray is plasmashell's, beside a watcher in another process.
struct TrayHostCase {
    const char* name;
    // Names held by the watcher's connection, and by a connection beside it.
    QStringList watcherNames;
    QStringList besideNames;
    // Whether the menu should start with the entry that opens the panel.
    bool menuOpensPanel;
    // When true, IconName is an absolute path to a -symbolic.svg file and no theme path is given.
    // Otherwise it is a bare name found under the theme path.
    bool iconsNamedByFile;
};

TARNEL_PRINTS_CASE_NAME(TrayHostCase)

class TrayHostTest : public StatusItemBusTest, public ::testing::WithParamInterface<TrayHostCase> {
protected:
    void SetUp() override {
        StatusItemBusTest::SetUp();
        host = bus->connect(BusKind::session);
        // The watcher object is served from the start, but its bus name is taken only in
        // takeNames, so each test decides when the host appears.
        ASSERT_TRUE(host.registerVirtualObject("/StatusNotifierWatcher", &hostWatcher));
        beside = bus->connect(BusKind::session);
    }

    void TearDown() override {
        StatusItemBusTest::TearDown();
        host.unregisterObject("/StatusNotifierWatcher");
    }

    // Once the item knows, its menu has the entries it will keep.
    QStringList menuLabels() {
        const QDBusMessage layout =
            call(kMenuPath, kMenuInterface, "GetLayout", {0, -1, QStringList{}});
        EXPECT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
        QStringList labels;
        for (const auto& entry :
             qdbus_cast<DBusMenuLayoutItem>(layout.arguments().value(1)).children) {
            labels.append(entry.properties.value("label").toString());
        }
        return labels;
    }

    void takeNames() {
        // Names that share the watcher's connection go on host and the rest on a separate
        // connection. The cases differ only in which connection owns each name.
        for (const QString& name : GetParam().watcherNames) {
            ASSERT_TRUE(host.registerService(name)) << name.toStdString();
        }
        for (const QString& name : GetParam().besideNames) {
            ASSERT_TRUE(beside.registerService(name)) << name.toStdString();
        }
    }

    void expectShownForTheHost() {
        const TrayHostCase& host = GetParam();
        const QStringList expected =
            host.menuOpensPanel ? QStringList{"Open Tarnel", "Settings\u2026", "Quit Tarnel"}
                                : QStringList{"Settings\u2026", "Quit Tarnel"};
        // Polled, because the menu may take its final entries only after the names appear.
        EXPECT_TRUE(runQtLoopUntil([&] { return menuLabels() == expected; }))
            << menuLabels().join(", ").toStdString();
        const QString name = property("IconName").toString();
        const QString themePath = property("IconThemePath").toString();
        if (host.iconsNamedByFile) {
            EXPECT_EQ(themePath, "");
            EXPECT_TRUE(name.startsWith('/') && name.endsWith("-symbolic.svg"))
                << name.toStdString();
            EXPECT_TRUE(QFile::exists(name)) << name.toStdString();
        } else {
            EXPECT_FALSE(name.contains('/')) << name.toStdString();
            EXPECT_TRUE(QFile::exists(themedIconFile(themePath, name))) << name.toStdString();
        }
    }

    ConnectionWatcher hostWatcher;
    QDBusConnection host{QString{}};
    QDBusConnection beside{QString{}};
};

TEST_P(TrayHostTest, TheMenuAndIconSuitTheHostThereBeforeTheItem) {
    // The names are taken first, so the host is already there when the item starts.
    ASSERT_NO_FATAL_FAILURE(takeNames());
    makeItem();
    ASSERT_TRUE(runQtLoopUntil([&] { return item->isRegistered(); }));
    expectShownForTheHost();
}

TEST_P(TrayHostTest, TheMenuAndIconSuitTheHostThatComesAfterTheItem) {
    // The item starts first and must adapt once the names appear.
    makeItem();
    ASSERT_NO_FATAL_FAILURE(takeNames());
    ASSERT_TRUE(runQtLoopUntil([&] { return item->isRegistered(); }));
    expectShownForTheHost();
}

// The shell name on the watcher's own connection gives the panel entry and theme-named icons. The
// other shell's name beside the watcher gives icons named by file path. The same shell name on
// another connection, or no shell name at all, gives neither.
INSTANTIATE_TEST_SUITE_P(
    Hosts, TrayHostTest,
    ::testing::Values(
        TrayHostCase{
            "gnomeShell", {"org.kde.StatusNotifierWatcher", "org.gnome.Shell"}, {}, true, false},
        TrayHostCase{
            "plasma", {"org.kde.StatusNotifierWatcher"}, {"org.kde.plasmashell"}, false, true},
        TrayHostCase{"gnomeShellBesideAnotherWatcher",
                     {"org.kde.StatusNotifierWatcher"},
                     {"org.gnome.Shell"},
                     false,
                     false},
        TrayHostCase{"anotherHost", {"org.kde.StatusNotifierWatcher"}, {}, false, false}),
    test::byName<TrayHostCase>);

// GNOME Shell shows the menu on a primary click on the item, with the pointer on it: the entry
// that opens the panel opens it there, under the bar, as a click on the item does elsewhere.
TEST_P(TrayHostTest, EachEntryReachesItsActionThePanelsWhereTheMenuWasOpened) {
    ASSERT_NO_FATAL_FAILURE(takeNames());
    makeItem();
    const qsizetype entries = GetParam().menuOpensPanel ? 3 : 2;
    ASSERT_TRUE(runQtLoopUntil([&] { return menuLabels().size() == entries; }));
    // A point near the top right of the primary screen, where a bar item would sit.
    const QPoint onItem = QGuiApplication::primaryScreen()->geometry().topRight() + QPoint(-60, 12);
    QCursor::setPos(onItem);
    ASSERT_TRUE(runQtLoopUntil([&] { return QCursor::pos() == onItem; }));
    // The pointer is on the item when the menu reports opened. It is then moved away, so the
    // expected panel anchor can only come from the opening and not from the clicks.
    call(kMenuPath, kMenuInterface, "Event", {0, "opened", noData(), 0u});
    QCursor::setPos(onItem + QPoint(-40, 50));
    ASSERT_TRUE(runQtLoopUntil([&] { return QCursor::pos() != onItem; }));
    // Ids count from 1 across every entry: with the panel entry, 1 opens the panel, 2 is Settings
    // and 3 is Quit.
    for (int id = 1; id <= entries; ++id) {
        call(kMenuPath, kMenuInterface, "Event", {id, "clicked", noData(), 0u});
    }
    EXPECT_EQ(actions, (std::vector<std::string>{"settings", "quit"}));
    EXPECT_EQ(panelOpenings,
              GetParam().menuOpensPanel ? std::vector<QPoint>{onItem} : std::vector<QPoint>{});
    // The panel entry goes through the panel-opening callback, never through the activation one.
    EXPECT_TRUE(activations.empty());
}

class WatcherTroubleTest : public StatusItemBusTest {};

TEST_F(WatcherTroubleTest, AWatcherThatRefusesIsAskedAgainUntilItTakesTheItem) {
    // A watcher still starting at login, or a broken one, answers with an error.
    ASSERT_NO_FATAL_FAILURE(
        startWatcher("raise dbus.exceptions.DBusException('not ready', name='org.kde.NotReady')"));
    makeItem();
    // A second call shows that the item asked again after the error.
    ASSERT_TRUE(waitForRegistrations(2));
    EXPECT_FALSE(item->isRegistered());
    // A watcher that is present but refusing does not bring up the fallback.
    EXPECT_FALSE(fallbackShown());
    // Said in the application's log, under the item's own category, with the watcher's answer.
    ASSERT_FALSE(logger.lines.empty());
    EXPECT_EQ(logger.lines.front().category, StatusItem::kLogCategory);
    EXPECT_NE(logger.lines.front().message.find("not ready"), std::string::npos)
        << logger.lines.front().message;
    // Replacing the method body lets a later retry succeed.
    ASSERT_TRUE(watcher->addMethod(kWatcher, "RegisterStatusNotifierItem", "s", "", ""));
    EXPECT_TRUE(runQtLoopUntil([&] { return item->isRegistered(); }));
}

TEST_F(WatcherTroubleTest, AWatcherVanishingMidCallLeavesTheXEmbedIconUntilOneComesBack) {
    // The mock's process exits inside the call, so the watcher's name vanishes while the call is
    // unanswered.
    ASSERT_NO_FATAL_FAILURE(startWatcher("import os; os._exit(1)"));
    makeItem();
    ASSERT_TRUE(runQtLoopUntil([&] { return !bus->hasOwner(BusKind::session, kWatcher); }));
    watcher->forgetProcess();
    EXPECT_TRUE(runQtLoopUntil([&] { return fallbackShown(); }));
    EXPECT_FALSE(item->isRegistered());

    ASSERT_NO_FATAL_FAILURE(startWatcher());
    EXPECT_TRUE(runQtLoopUntil([&] { return item->isRegistered(); }));
    EXPECT_FALSE(fallbackShown());
}

class TrayFallbackTest : public StatusItemBusTest {};

TEST_F(TrayFallbackTest, StandsInWithTheSameLookAndMenuWhileNoWatcherIsOnTheBus) {
    makeItem();
    ASSERT_TRUE(runQtLoopUntil([&] { return fallbackShown(); }));
    const QSystemTrayIcon& icon = *item->fallbackIcon();
    // The fallback shows the same app name, entries and Quit shortcut as the bus menu.
    EXPECT_FALSE(icon.icon().isNull());
    EXPECT_EQ(icon.toolTip(), "Tarnel");
    ASSERT_NE(icon.contextMenu(), nullptr);
    const QList<QAction*> entries = icon.contextMenu()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), "Settings\u2026");
    EXPECT_EQ(entries[1]->text(), "Quit Tarnel");
    EXPECT_EQ(entries[1]->shortcut(), QKeySequence("Ctrl+Q"));
    entries[0]->trigger();
    entries[1]->trigger();
    EXPECT_EQ(actions, (std::vector<std::string>{"settings", "quit"}));

    session.set(timerSession());
    // The fallback's tooltip joins the bus tooltip's title and text with a newline.
    EXPECT_TRUE(runQtLoopUntil([&] {
        return icon.toolTip() == QStringLiteral("Tarnel, session active\n0:11");
    })) << icon.toolTip().toStdString();
}

TEST_F(TrayFallbackTest, StepsAsideWhileAWatcherIsOnTheBus) {
    makeItem();
    ASSERT_TRUE(runQtLoopUntil([&] { return fallbackShown(); }));
    ASSERT_NO_FATAL_FAILURE(startWatcher());
    ASSERT_TRUE(runQtLoopUntil([&] { return item->isRegistered(); }));
    // While the item is registered with a watcher, the fallback is hidden.
    EXPECT_FALSE(fallbackShown());

    watcher->kill();
    EXPECT_TRUE(runQtLoopUntil([&] { return fallbackShown(); }));
    // Once the watcher is gone, the fallback returns and the item is no longer registered.
    EXPECT_FALSE(item->isRegistered());
}

TEST_F(TrayFallbackTest, AClickOnTheDockedIconTogglesThePanelAtTheIcon) {
    test::XEmbedTray tray;
    ASSERT_TRUE(tray.isRunning());
    makeItem();
    ASSERT_TRUE(runQtLoopUntil([&] { return tray.dockedIcon().has_value(); }));
    const std::uint32_t icon = *tray.dockedIcon();
    ASSERT_TRUE(runQtLoopUntil([&] { return tray.isShown(icon); }));

    // Button 1 is a primary click: it activates at the icon and opens no menu.
    tray.click(icon, 1);
    ASSERT_TRUE(runQtLoopUntil([&] { return !activations.empty(); }));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // The docked window's centre, against which the reported anchor is compared.
    const std::optional<QPoint> centre = tray.centreOf(icon);
    ASSERT_TRUE(centre.has_value());
    // Within a pixel: the middle of an even-sized window lies between pixels.
    EXPECT_LE((activations.front() - *centre).manhattanLength(), 2)
        << activations.front().x() << "," << activations.front().y();

    // The right button opens the menu and never toggles the panel.
    tray.click(icon, 3);
    ASSERT_TRUE(runQtLoopUntil([] { return QApplication::activePopupWidget() != nullptr; }));
    QApplication::activePopupWidget()->close();
    // Still one activation: the right click added none.
    EXPECT_EQ(activations.size(), 1U);
}

} // namespace
} // namespace tarnel
