// The application's tray item: a StatusNotifierItem with its menu, registered again whenever a
// tray host's watcher comes (back) on the session bus, and an XEmbed tray icon while none is.
#pragma once

#include "Logging/LogCategories.h"
#include "Logging/Logger.h"
#include "MenuBar/DBusMenu.h"
#include "MenuBar/StatusItemAdapter.h"
#include "MenuBar/StatusNotifierItem.h"
#include "MenuBar/TrayHost.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QPoint>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QMenu;
class QSystemTrayIcon;

namespace tarnel {

class AppModel;
class StatusTrayIcon;

class StatusItem final : public QObject {
    Q_OBJECT

public:
    struct Callbacks {
        // `anchor` is where the host was clicked, in Qt's coordinates (scaled on a dense screen).
        std::function<void(QPoint anchor, bool hasAnchor)> onActivate;
        std::function<void()> onShowSettings;
        std::function<void()> onQuit;
        // The menu's entry that opens the panel, where the host shows the menu on a primary
        // click: `anchor` is where the pointer was as the menu opened, on the item.
        std::function<void(QPoint anchor, bool hasAnchor)> onOpenPanel;
    };

    static inline const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
    static constexpr std::string_view kLogCategory = log_category::statusItem;

    // Published on `bus` under `appName`. The model and the logger must outlive the item.
    StatusItem(AppModel& model, std::string appName, StatusIconNames icons, Callbacks callbacks,
               QDBusConnection bus, Logger& logger, QObject* parent = nullptr);
    // Reading the status item's input from `read`.
    StatusItem(std::function<StatusItemInput()> read, StatusIconNames icons, Callbacks callbacks,
               QDBusConnection bus, Logger& logger, QObject* parent = nullptr);
    ~StatusItem() override;

    // The unique bus name the item is published under.
    QString serviceName() const { return bus_.baseService(); }
    bool isRegistered() const { return isRegistered_; }
    // Shown by a tray host now: registered with a watcher, or docked in an XEmbed tray.
    bool isInATray() const;
    // The XEmbed stand-in, once it was first needed; it is visible only while no watcher is on
    // the bus.
    const QSystemTrayIcon* fallbackIcon() const;
    // White mark for a dark desktop, black for a light one; until told, the palette decides.
    void setDarkAppearance(bool isDark);

signals:
    void registeredChanged(bool isRegistered);
    // The first look at the desktop found no tray to show the item: no host's watcher on the bus
    // and no XEmbed tray on the screen.
    void trayMissing();

private:
    void publish();
    void checkForWatcher();
    void watcherOwnerChanged(const QString& newOwner);
    void registerWithWatcher();
    void registrationAnswered(bool isRegistered, quint64 attempt);
    void showFallback(bool isShown);
    void follow();
    void activate(int x, int y);
    void showContextMenu(int x, int y);
    void trigger(int index);
    void hostChanged(TrayHost host);
    void openPanel();

    Callbacks callbacks_;
    QDBusConnection bus_;
    Logger& logger_;
    std::unique_ptr<StatusItemAdapter> adapter_;
    StatusNotifierItem item_;
    DBusMenu menu_;
    QDBusServiceWatcher watcher_;
    TrayHostWatch host_;
    // Where the pointer was when the host last opened the menu.
    std::optional<QPoint> menuAnchor_;
    // Asks a watcher that refused or did not answer again, later and later.
    QTimer retry_;
    std::chrono::milliseconds retryDelay_;
    // Answers to an earlier registration than the last one are stale.
    quint64 registrations_ = 0;
    bool hasWatcher_ = false;
    bool hasOwnerChanged_ = false;
    bool isRegistered_ = false;
    bool isDark_ = true;
    StatusItemLook look_;
    QList<DBusMenuEntry> entries_;
    std::unique_ptr<QMenu> contextMenu_;
    std::unique_ptr<StatusTrayIcon> fallback_;
};

} // namespace tarnel
