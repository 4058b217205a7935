// Says in the log which buses the application could not reach and which services it counts on
// have no owner on their bus.
#pragma once

#include "Logging/Logger.h"
#include "Wiring/BusConnections.h"

#include <QDBusConnection>
#include <memory>

namespace tarnel {

// One line per bus the application could not connect to, saying what is missing without it.
void reportUnconnectedBuses(const BusConnections& buses, Logger& logger);

// One line per missing service, saying what is missing without it; the pieces that use it go on
// without it and pick it up when it starts.
void reportMissingServices(const QDBusConnection& sessionBus, const QDBusConnection& systemBus,
                           const std::shared_ptr<Logger>& logger);

} // namespace tarnel
