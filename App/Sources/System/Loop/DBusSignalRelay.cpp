/*
 * Subscribes this object's deliver slot to one signal match on construction and removes the same
 * match on destruction, forwarding each message to the stored handler.
 */
#include "System/Loop/DBusSignalRelay.h"

namespace tarnel {

DBusSignalRelay::DBusSignalRelay(QDBusConnection connection, const QString& service,
                                 const QString& path, const QString& interface, const QString& name,
                                 Handler handler)
    : connection_(std::move(connection)), service_(service), path_(path), interface_(interface),
      name_(name), handler_(std::move(handler)) {
    connected_ =
        connection_.connect(service_, path_, interface_, name_, this, SLOT(deliver(QDBusMessage)));
}

DBusSignalRelay::~DBusSignalRelay() {
    // Only a subscription that succeeded is removed.
    if (connected_) {
        connection_.disconnect(service_, path_, interface_, name_, this,
                               SLOT(deliver(QDBusMessage)));
    }
}

void DBusSignalRelay::deliver(const QDBusMessage& message) {
    // An empty handler drops the signal.
    if (handler_) {
        handler_(message);
    }
}

} // namespace tarnel
