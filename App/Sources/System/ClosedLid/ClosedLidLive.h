// The closed-lid controller wired to the machine: the helper's socket, systemd, UPower and logind
// as the configuration names them, on the application's loop and boot-time clock.
#pragma once

#include "Logging/Logger.h"
#include "Loop/Executor.h"
#include "Loop/FdWatcher.h"
#include "System/ClosedLid/ClosedLidConfiguration.h"
#include "System/ClosedLid/ClosedLidController.h"
#include "Time/ContinuousTimer.h"

#include <memory>

namespace tarnel {

struct ClosedLidLoop {
    // All must outlive the controller.
    Executor& executor;
    FdWatcher& watcher;
    ContinuousTimer& timer;
    Logger& logger;
};

std::shared_ptr<ClosedLidController>
makeClosedLidController(const ClosedLidConfiguration& configuration,
                        std::shared_ptr<ClosedLidSession> session, ClosedLidLoop loop);

// Now on CLOCK_BOOTTIME, the clock of the boot-time timer's waits.
Seconds bootTimeNow();

} // namespace tarnel
