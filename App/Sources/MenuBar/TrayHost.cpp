/*
 * Classifies the tray host from the owners of three bus names: the tray's watcher, GNOME Shell and
 * plasmashell. The service watcher reports only changes, so the constructor also asks the bus for
 * each name's current owner. A reply that arrives after a change for the same name is dropped,
 * because it is older. `hostChanged` is emitted only when the classification itself changes.
 */
#include "MenuBar/TrayHost.h"

#include "System/Loop/DBusCalls.h"

#include <utility>

namespace tarnel {

namespace {

TrayHost hostOf(const QHash<QString, QString>& owners) {
    const QString watcher = owners.value(TrayHostWatch::kWatcherService);
    if (watcher.isEmpty()) {
        return TrayHost::other;
    }
    // These are unique connection names, so they are equal only when one connection serves both
    // the watcher and GNOME Shell.
    if (watcher == owners.value(TrayHostWatch::kGnomeShellService)) {
        return TrayHost::gnomeShell;
    }
    // Plasma's watcher runs in its service daemon, beside the shell that hosts the tray.
    if (!owners.value(TrayHostWatch::kPlasmaShellService).isEmpty()) {
        return TrayHost::plasma;
    }
    return TrayHost::other;
}

} // namespace

TrayHostWatch::TrayHostWatch(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)),
      watcher_(kWatcherService, bus_, QDBusServiceWatcher::WatchForOwnerChange) {
    watcher_.addWatchedService(kGnomeShellService);
    watcher_.addWatchedService(kPlasmaShellService);
    connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString& name, const QString&, const QString& owner) {
                // Marks the name so that a late GetNameOwner reply cannot overwrite this newer
                // owner.
                changed_.insert(name, true);
                ownerChanged(name, owner);
            });
    // There are three names to ask about: the watcher given to the constructor and the two added
    // above.
    for (const QString& name : watcher_.watchedServices()) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
        message << name;
        // A name without an owner answers with an error.
        callAsync(bus_, message, this, [this, name](DBusReply reply) {
            if (!changed_.value(name)) {
                // A failed reply counts as no owner.
                ownerChanged(name, reply ? reply->value(0).toString() : QString{});
            }
        });
    }
}

void TrayHostWatch::ownerChanged(const QString& name, const QString& owner) {
    owners_.insert(name, owner);
    const TrayHost host = hostOf(owners_);
    // `host_` starts as `other`, so answers that still classify as `other` emit nothing.
    if (host != host_) {
        host_ = host;
        emit hostChanged(host);
    }
}

} // namespace tarnel
