// The application's tray item: the view model of the status item published as a
// StatusNotifierItem with its menu, registered with the tray host's watcher whenever one is (or
// comes back) on the session bus, so that a host started after us or restarted still shows it.
#pragma once

#include "MenuBar/DBusMenu.h"
#include "MenuBar/StatusItemAdapter.h"
#include "MenuBar/StatusNotifierItem.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>

namespace tarnel {

class AppModel;

class StatusItem final : public QObject {
    Q_OBJECT

public:
    struct Callbacks {
        std::function<void(QPoint anchor, bool hasAnchor)> onActivate;
        std::function<void()> onShowSettings;
        std::function<void()> onQuit;
    };

    static inline const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

    StatusItem(AppModel& model, Callbacks callbacks, QObject* parent = nullptr);
    // On `bus`, reading the status item's input from `read`; for tests on a private bus.
    StatusItem(std::function<StatusItemInput()> read, Callbacks callbacks, QDBusConnection bus,
               QObject* parent = nullptr);
    ~StatusItem() override;

    // The unique bus name the item is published under.
    QString serviceName() const { return bus_.baseService(); }
    bool isRegistered() const { return isRegistered_; }

signals:
    void registeredChanged(bool isRegistered);

private:
    void publish();
    void registerWithWatcher();
    void follow();
    void activate(int x, int y);

    Callbacks callbacks_;
    QDBusConnection bus_;
    std::unique_ptr<StatusItemAdapter> adapter_;
    StatusNotifierItem item_;
    DBusMenu menu_;
    QDBusServiceWatcher watcher_;
    bool isRegistered_ = false;
};

} // namespace tarnel
