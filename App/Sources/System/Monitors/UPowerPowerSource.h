// The power source as UPower reports it: on the charger or not, and the charge of the machine's
// batteries. Implements the engine's power-source monitoring on the system bus.
#pragma once

#include "Energy/PowerSourceMonitoring.h"
#include "System/Loop/DBusCalls.h"

#include <QDBusConnection>
#include <QObject>
#include <memory>
#include <optional>
#include <vector>

class QDBusServiceWatcher;

namespace tarnel {

class DBusSignalRelay;

// What UPower said, gathered from its manager, its devices and its display device.
struct UPowerReading {
    bool onBattery;
    // A device that powers the machine, is a battery and is present.
    bool hasPresentBattery;
    // The display device's combined charge; absent when it could not be read.
    std::optional<double> displayPercentage;
};

// Without UPower the machine reads as a desktop; the level is shown only while a battery that
// powers the machine is present.
PowerSnapshot powerSnapshotFromUPower(const std::optional<UPowerReading>& reading);

class UPowerPowerSource final : public PowerSourceMonitoring {
public:
    // Starts as a desktop and reads UPower at once; the first answer that differs calls
    // `onChange`, like every later change UPower announces.
    explicit UPowerPowerSource(QDBusConnection systemBus);
    ~UPowerPowerSource() override;

    PowerSnapshot snapshot() const override { return snapshot_; }

    // Reads UPower again; answers arrive on later turns of the loop.
    void refresh();

private:
    struct Gathering;

    void readDevices(std::shared_ptr<Gathering> gathering);
    void readDevice(std::shared_ptr<Gathering> gathering, const QString& path);
    void readDisplayDevice(std::shared_ptr<Gathering> gathering);
    void finish(const Gathering& gathering);
    void store(const PowerSnapshot& snapshot);

    QDBusConnection bus_;
    PowerSnapshot snapshot_ = PowerSnapshot::desktop;
    std::unique_ptr<QObject> context_;
    std::vector<std::unique_ptr<DBusSignalRelay>> relays_;
    std::unique_ptr<QDBusServiceWatcher> serviceWatcher_;
    unsigned generation_ = 0;
};

} // namespace tarnel
