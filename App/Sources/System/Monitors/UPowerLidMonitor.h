// Whether the lid is shut with no external display active: the lid from UPower (logind's lid
// properties announce no change), the displays from the DRM connectors. Read again when UPower
// announces a lid change and when the screens change.
#pragma once

#include "System/Monitors/DrmDisplays.h"

#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace tarnel {

class DBusSignalRelay;

class UPowerLidMonitor {
public:
    using ChangeHandler = std::function<void(bool closedWithoutExternalDisplay)>;

    // Starts open and reads UPower at once; the first answer that differs calls `onChange`.
    UPowerLidMonitor(QDBusConnection systemBus, DrmDisplays displays);
    ~UPowerLidMonitor();
    UPowerLidMonitor(const UPowerLidMonitor&) = delete;
    UPowerLidMonitor& operator=(const UPowerLidMonitor&) = delete;

    bool isClosedWithoutExternalDisplay() const { return closedWithoutExternalDisplay_; }
    // The lid alone; false without a lid or without UPower.
    bool isLidClosed() const { return lidClosed_; }

    void setOnChange(ChangeHandler handler) { onChange_ = std::move(handler); }

    // Reads the displays again, for a change of screens.
    void refresh();
    // Reads the lid from UPower again; answers arrive on a later turn of the loop.
    void readLid();

private:
    QDBusConnection bus_;
    DrmDisplays displays_;
    bool lidClosed_ = false;
    bool closedWithoutExternalDisplay_ = false;
    ChangeHandler onChange_;
    std::unique_ptr<QObject> context_;
    std::unique_ptr<DBusSignalRelay> relay_;
    unsigned generation_ = 0;
};

} // namespace tarnel
