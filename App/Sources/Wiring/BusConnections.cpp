/*
 * Connects to the session and system buses, each under a name numbered by how many times this has
 * been built, and on destruction disconnects only the named connections it made; an empty address
 * uses Qt's default bus instead, which is left alone.
 */
#include "Wiring/BusConnections.h"

namespace tarnel {

BusConnections::BusConnections(const QString& sessionAddress, const QString& systemAddress) {
    // Counts constructions in the process, so a second instance gets names like tarnel-session-2.
    static int runs = 0;
    ++runs;
    session = connect(sessionAddress, QDBusConnection::SessionBus,
                      QStringLiteral("tarnel-session-%1").arg(runs));
    system = connect(systemAddress, QDBusConnection::SystemBus,
                     QStringLiteral("tarnel-system-%1").arg(runs));
}

BusConnections::~BusConnections() {
    for (const auto& name : names_) {
        QDBusConnection::disconnectFromBus(name);
    }
}

QDBusConnection BusConnections::connect(const QString& address, QDBusConnection::BusType type,
                                        const QString& name) {
    if (address.isEmpty()) {
        return type == QDBusConnection::SessionBus ? QDBusConnection::sessionBus()
                                                   : QDBusConnection::systemBus();
    }
    names_.push_back(name);
    return QDBusConnection::connectToBus(address, name);
}

} // namespace tarnel
