// The lid as the session sees it: whether it is closed without an external display goes to the
// coordinator, the first reading at once and then every change.
#pragma once

#include "Session/SessionCoordinator.h"
#include "System/Monitors/UPowerLidMonitor.h"

#include <QDBusConnection>
#include <filesystem>
#include <functional>

namespace tarnel {

// Reads the lid from UPower on `systemBus` and the displays below `sysfsRoot`. The coordinator
// must outlive this.
class LidLink {
public:
    LidLink(const QDBusConnection& systemBus, const std::filesystem::path& sysfsRoot,
            SessionCoordinator& coordinator);
    LidLink(const LidLink&) = delete;
    LidLink& operator=(const LidLink&) = delete;

    // Whether the lid alone is closed, read at each call, for the inhibitions; this must outlive
    // the reading.
    std::function<bool()> closedReading() const {
        return [this] {
            return monitor_.isLidClosed();
        };
    }

private:
    UPowerLidMonitor monitor_;
};

} // namespace tarnel
