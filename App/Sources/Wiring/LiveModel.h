// The application model as the running application builds it, on the calling thread's Qt loop.
#pragma once

#include "Energy/PowerSourceMonitoring.h"
#include "Energy/ThermalMonitoring.h"
#include "Logging/Logger.h"
#include "Model/AppModel.h"
#include "System/Loop/QtMainLoop.h"
#include "Wiring/AppConfiguration.h"

#include <QDBusConnection>
#include <memory>

namespace tarnel {

// The readings the session engine guards with; absent ones are the fixed readings of a desktop on
// mains power at a nominal temperature.
struct ModelReadings {
    std::shared_ptr<PowerSourceMonitoring> power;
    std::shared_ptr<ThermalMonitoring> thermal;
};

// This machine's readings: UPower's power source on `systemBus` and the thermal zones below the
// configuration's sysfs root.
ModelReadings machineReadings(const AppConfiguration& configuration,
                              const QDBusConnection& systemBus);

// Builds the preferences store, clock, deadline timers, coordinator (helper not installed until
// the closed-lid controller reports), agent integration, login item (refreshed at once), updates
// and agent tracker, and the model over them. `loop` and `logger` must outlive the model.
std::unique_ptr<AppModel> makeLiveModel(const AppConfiguration& configuration, QtMainLoop& loop,
                                        Logger& logger, ModelReadings readings = {});

} // namespace tarnel
