#include "MenuBar/StatusItem.h"

#include "MenuBar/StatusTrayIcon.h"
#include "Model/AppModel.h"
#include "System/Loop/DBusCalls.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tarnel {

namespace {

// A watcher that is on the bus but refuses or does not answer (one still starting at login, or
// a broken one) is asked again after these, doubling.
constexpr std::chrono::milliseconds kFirstRetryDelay{1000};
constexpr std::chrono::milliseconds kLongestRetryDelay{30000};
constexpr int kDarkLightnessBelow = 128;

StatusItemInput modelInput(const AppModel& model, const std::string& appName) {
    const ActiveSession* session = model.session();
    return StatusItemInput{session ? std::optional<ActiveSession>(*session) : std::nullopt,
                           model.now(), model.showsRemainingTimeInMenuBar(), appName};
}

bool paletteIsDark() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return true;
    }
    return QGuiApplication::palette().color(QPalette::Window).lightness() < kDarkLightnessBelow;
}

// The dbusmenu key names of the menu's key equivalents.
QString shortcutKey(const QString& keyEquivalent) {
    return keyEquivalent == QLatin1String(",") ? QStringLiteral("comma") : keyEquivalent;
}

// A screen's area in the X server's pixels. Qt keeps each screen's top-left corner where the server
// has it and divides only the size by the scale.
QRect devicePixelArea(const QScreen& screen) {
    const QRect area = screen.geometry();
    return QRect(area.topLeft(), (QSizeF(area.size()) * screen.devicePixelRatio()).toSize());
}

// Hosts may send any coordinates: distances are compared as doubles, which only order screens.
double distanceSquared(const QRect& area, QPoint point) {
    const double x = std::clamp<double>(point.x(), area.left(), area.right());
    const double y = std::clamp<double>(point.y(), area.top(), area.bottom());
    return (x - point.x()) * (x - point.x()) + (y - point.y()) * (y - point.y());
}

// A point a host gives, which is in the X server's pixels, in Qt's coordinates: scaled by the
// screen it is on, or the nearest one (the same point at a scale of 1). None without a screen.
std::optional<QPoint> fromHostPixels(QPoint point) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto nearest = std::ranges::min_element(screens, {}, [point](const QScreen* screen) {
        return distanceSquared(devicePixelArea(*screen), point);
    });
    if (nearest == screens.end()) {
        return std::nullopt;
    }
    const QRect device = devicePixelArea(**nearest);
    const double ratio = (*nearest)->devicePixelRatio();
    const auto scaled = [ratio](double value, double origin) {
        return static_cast<int>(std::clamp<double>(std::round(origin + (value - origin) / ratio),
                                                   std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
    };
    return QPoint(scaled(point.x(), device.left()), scaled(point.y(), device.top()));
}

// A point moved into the screens' area so that nothing computes with a coordinate far outside it.
QPoint onSomeScreen(QPoint point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect area = screen->geometry();
    return QPoint(std::clamp(point.x(), area.left(), area.right()),
                  std::clamp(point.y(), area.top(), area.bottom()));
}

} // namespace

StatusItem::StatusItem(AppModel& model, std::string appName, StatusIconNames icons,
                       Callbacks callbacks, QDBusConnection bus, Logger& logger, QObject* parent)
    : StatusItem([&model, appName = std::move(appName)] { return modelInput(model, appName); },
                 std::move(icons), std::move(callbacks), std::move(bus), logger, parent) {}

StatusItem::StatusItem(std::function<StatusItemInput()> read, StatusIconNames icons,
                       Callbacks callbacks, QDBusConnection bus, Logger& logger, QObject* parent)
    : QObject(parent), callbacks_(std::move(callbacks)), bus_(std::move(bus)), logger_(logger),
      item_(QString::fromStdString(read().appName), std::move(icons),
            StatusNotifierItem::Callbacks{[this](int x, int y) { activate(x, y); },
                                          [this](int x, int y) {
                                              showContextMenu(x, y);
                                          }}),
      menu_([this](int index) { trigger(index); },
            [this] {
                // The host opens the menu on a click on the item, where the pointer still is.
                if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
                    menuAnchor_ = QCursor::pos();
                }
            }),
      watcher_(kWatcherService, bus_, QDBusServiceWatcher::WatchForOwnerChange), host_(bus_),
      retryDelay_(kFirstRetryDelay), isDark_(paletteIsDark()) {
    adapter_ = std::make_unique<StatusItemAdapter>(
        [this, read = std::move(read)] {
            StatusItemInput input = read();
            input.menuOpensPanel = host_.host() == TrayHost::gnomeShell;
            return input;
        },
        StatusItemAdapter::Actions{.openPanel = [this] { openPanel(); },
                                   .openSettings =
                                       [this] {
                                           if (callbacks_.onShowSettings) {
                                               callbacks_.onShowSettings();
                                           }
                                       },
                                   .quit =
                                       [this] {
                                           if (callbacks_.onQuit) {
                                               callbacks_.onQuit();
                                           }
                                       }});
    if (StatusTrayIcon::isPossible()) {
        contextMenu_ = std::make_unique<QMenu>();
    }
    item_.setDark(isDark_);
    connect(adapter_.get(), &ViewAdapter::changed, this, &StatusItem::follow);
    connect(&host_, &TrayHostWatch::hostChanged, this, &StatusItem::hostChanged);
    follow();
    publish();
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &StatusItem::registerWithWatcher);
    // A host that starts after us, or comes back after a crash, gets the item again.
    connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                hasOwnerChanged_ = true;
                watcherOwnerChanged(newOwner);
            });
    checkForWatcher();
}

StatusItem::~StatusItem() {
    bus_.unregisterObject(StatusNotifierItem::kItemPath);
    bus_.unregisterObject(StatusNotifierItem::kMenuPath);
}

bool StatusItem::isInATray() const {
    return isRegistered_ || (fallback_ && fallback_->isShown() && StatusTrayIcon::hasTray());
}

const QSystemTrayIcon* StatusItem::fallbackIcon() const {
    return fallback_ ? &fallback_->icon() : nullptr;
}

void StatusItem::setDarkAppearance(bool isDark) {
    isDark_ = isDark;
    item_.setDark(isDark);
    if (fallback_) {
        fallback_->setLook(look_, isDark_);
    }
}

void StatusItem::publish() {
    const auto options = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                         QDBusConnection::ExportAllSignals;
    if (!bus_.registerObject(StatusNotifierItem::kItemPath, &item_, options) ||
        !bus_.registerObject(StatusNotifierItem::kMenuPath, &menu_, options)) {
        logger_.log(LogLevel::error, kLogCategory,
                    "Icône de la zone de notification non publiée sur le bus de session");
    }
}

void StatusItem::checkForWatcher() {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    message << kWatcherService;
    callAsync(bus_, message, this, [this](DBusReply reply) {
        // An owner change that came first is newer than this answer.
        if (hasOwnerChanged_) {
            return;
        }
        if (reply && reply->value(0).toBool()) {
            watcherOwnerChanged(kWatcherService);
        } else {
            showFallback(true);
            if (!StatusTrayIcon::hasTray()) {
                emit trayMissing();
            }
        }
    });
}

void StatusItem::watcherOwnerChanged(const QString& newOwner) {
    hasWatcher_ = !newOwner.isEmpty();
    retry_.stop();
    retryDelay_ = kFirstRetryDelay;
    if (!hasWatcher_) {
        // Whatever was pending went with the old watcher.
        ++registrations_;
        registrationAnswered(false, registrations_);
        showFallback(true);
        return;
    }
    // A new owner (a restarted host, or one replacing another) knows nothing of us yet.
    showFallback(false);
    registerWithWatcher();
}

void StatusItem::registerWithWatcher() {
    if (!hasWatcher_) {
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(
        kWatcherService, QStringLiteral("/StatusNotifierWatcher"), kWatcherService,
        QStringLiteral("RegisterStatusNotifierItem"));
    // The path form lets the watcher reach us on this very connection's unique name.
    message << StatusNotifierItem::kItemPath;
    const quint64 attempt = ++registrations_;
    callAsyncForMessage(bus_, message, this, [this, attempt](const QDBusMessage& reply) {
        const bool isError = reply.type() != QDBusMessage::ReplyMessage;
        registrationAnswered(!isError, attempt);
        if (isError && attempt == registrations_ && hasWatcher_) {
            logger_.log(LogLevel::error, kLogCategory,
                        "Icône refusée par la zone de notification (" +
                            reply.errorMessage().toStdString() + ") : nouvelle demande plus tard");
            retry_.start(retryDelay_);
            retryDelay_ = std::min(retryDelay_ * 2, kLongestRetryDelay);
        }
    });
}

void StatusItem::registrationAnswered(bool isRegistered, quint64 attempt) {
    if (attempt != registrations_) {
        return;
    }
    if (isRegistered) {
        retryDelay_ = kFirstRetryDelay;
    }
    if (isRegistered != isRegistered_) {
        isRegistered_ = isRegistered;
        emit registeredChanged(isRegistered);
    }
}

void StatusItem::showFallback(bool isShown) {
    if (!fallback_) {
        if (!isShown || !contextMenu_) {
            return;
        }
        fallback_ =
            std::make_unique<StatusTrayIcon>(*contextMenu_, [this](std::optional<QPoint> anchor) {
                if (callbacks_.onActivate) {
                    callbacks_.onActivate(anchor.value_or(QPoint()), anchor.has_value());
                }
            });
        fallback_->setLook(look_, isDark_);
    }
    fallback_->setShown(isShown);
}

void StatusItem::follow() {
    const StatusItemView& view = adapter_->view();
    look_ = StatusItemLook{view.isActive, view.title, view.tooltipTitle, view.tooltipDetail,
                           view.accessibilityLabel};
    item_.setLook(look_);
    QList<DBusMenuEntry> entries;
    for (const StatusItemView::MenuEntry& entry : view.menu) {
        entries.append(DBusMenuEntry{entry.title, shortcutKey(entry.keyEquivalent)});
    }
    menu_.setEntries(entries);
    if (contextMenu_ && entries != entries_) {
        fillStatusMenu(*contextMenu_, entries, [this](int index) { trigger(index); });
    }
    entries_ = entries;
    if (fallback_) {
        fallback_->setLook(look_, isDark_);
    }
}

void StatusItem::activate(int x, int y) {
    if (!callbacks_.onActivate) {
        return;
    }
    // Hosts that know no position send (0, 0); the panel then opens at the cursor.
    const std::optional<QPoint> anchor =
        x != 0 || y != 0 ? fromHostPixels(QPoint(x, y)) : std::nullopt;
    callbacks_.onActivate(anchor.value_or(QPoint()), anchor.has_value());
}

void StatusItem::showContextMenu(int x, int y) {
    // Hosts that do not draw the dbusmenu themselves ask us to show the menu at their point.
    if (!contextMenu_) {
        return;
    }
    if (const std::optional<QPoint> point = fromHostPixels(QPoint(x, y))) {
        contextMenu_->popup(onSomeScreen(*point));
    }
}

void StatusItem::trigger(int index) {
    adapter_->triggerMenuItem(index);
}

void StatusItem::hostChanged(TrayHost host) {
    item_.setIconsNamedByFile(host == TrayHost::plasma);
    // The menu gains or loses its first entry.
    adapter_->refresh();
}

void StatusItem::openPanel() {
    if (callbacks_.onOpenPanel) {
        callbacks_.onOpenPanel(menuAnchor_.value_or(QPoint()), menuAnchor_.has_value());
    }
}

} // namespace tarnel
