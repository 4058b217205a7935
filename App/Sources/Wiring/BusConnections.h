// The session and system bus connections the application runs on.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <vector>

namespace tarnel {

// The connections to given bus addresses, each under a name of its own run so that a run never
// picks up a connection a previous run left closed; an empty address is the desktop's own bus.
// Dropped after everything that used them.
class BusConnections {
public:
    BusConnections(const QString& sessionAddress, const QString& systemAddress);
    ~BusConnections();
    BusConnections(const BusConnections&) = delete;
    BusConnections& operator=(const BusConnections&) = delete;

    QDBusConnection session{QString()};
    QDBusConnection system{QString()};

private:
    QDBusConnection connect(const QString& address, QDBusConnection::BusType type,
                            const QString& name);

    std::vector<QString> names_;
};

} // namespace tarnel
