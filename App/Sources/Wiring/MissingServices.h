// Says in the log which services the application counts on have no owner on their bus.
#pragma once

#include "Logging/Logger.h"

#include <QDBusConnection>
#include <memory>

namespace tarnel {

// One line per missing service, saying what is missing without it; the pieces that use it go on
// without it and pick it up when it starts.
void reportMissingServices(const QDBusConnection& sessionBus, const QDBusConnection& systemBus,
                           const std::shared_ptr<Logger>& logger);

} // namespace tarnel
