/*
 * Turns UPower's answers on the system bus into a PowerSnapshot and reports each change. Each
 * refresh starts a Gathering with a fresh generation number. It first reads the manager's
 * OnBattery, then lists the devices, reads every device and the display device at once, and counts
 * down the replies still awaited; the last reply to come in finishes the Gathering. A later
 * refresh raises generation_, so answers from an older Gathering are dropped. Property changes,
 * added or removed devices and a change of UPower's owner all start a refresh, and store notifies
 * only when the snapshot differs.
 */
#include "System/Monitors/UPowerPowerSource.h"

#include "System/Loop/DBusSignalRelay.h"
#include "System/Loop/UPowerNames.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace tarnel {

namespace {

// Upper bound of the reported charge level; rounded percentages above it are clamped down to it.
constexpr int kFullCharge = 100;

// Unpacks the first argument of a GetAll reply as a name-to-value map; a failed or empty reply
// gives an empty map, so value() reads invalid and toBool() reads false.
QVariantMap propertyMap(const DBusReply& reply) {
    if (!reply || reply->isEmpty()) {
        return {};
    }
    return qdbus_cast<QVariantMap>(reply->first());
}

} // namespace

PowerSnapshot powerSnapshotFromUPower(const std::optional<UPowerReading>& reading) {
    if (!reading) {
        return PowerSnapshot::desktop;
    }
    std::optional<int> level;
    if (reading->hasPresentBattery && reading->displayPercentage &&
        std::isfinite(*reading->displayPercentage)) {
        level =
            std::clamp(static_cast<int>(std::lround(*reading->displayPercentage)), 0, kFullCharge);
    }
    return PowerSnapshot(!reading->onBattery, level);
}

// Shared by the callbacks of one refresh. outstanding counts the device replies still awaited.
struct UPowerPowerSource::Gathering {
    unsigned generation;
    // Starts with no battery and no percentage, so a device that fails to answer adds nothing.
    UPowerReading reading{false, false, std::nullopt};
    int outstanding = 0;
};

UPowerPowerSource::UPowerPowerSource(QDBusConnection systemBus)
    : bus_(std::move(systemBus)), context_(std::make_unique<QObject>()) {
    // Every signal starts a full refresh, whatever its arguments.
    const auto changed = [this](const QDBusMessage&) {
        refresh();
    };
    // Any UPower object: the manager's OnBattery and every device's charge and presence.
    relays_.push_back(std::make_unique<DBusSignalRelay>(bus_, upower::service, QString(),
                                                        upower::propertiesInterface,
                                                        "PropertiesChanged", changed));
    // Adding or removing a device can change whether a present battery exists.
    for (const char* name : {"DeviceAdded", "DeviceRemoved"}) {
        relays_.push_back(std::make_unique<DBusSignalRelay>(bus_, upower::service, upower::path,
                                                            upower::interface, name, changed));
    }
    // When UPower starts, restarts or leaves, a refresh follows; if UPower is gone, GetAll fails
    // and the snapshot falls back to desktop.
    serviceWatcher_ = std::make_unique<QDBusServiceWatcher>(
        upower::service, bus_, QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(serviceWatcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged,
                     context_.get(), [this] { refresh(); });
    // snapshot_ starts as desktop, so the first answer notifies only if it differs.
    refresh();
}

UPowerPowerSource::~UPowerPowerSource() = default;

void UPowerPowerSource::refresh() {
    auto gathering = std::make_shared<Gathering>();
    // Raising the counter makes every Gathering still in flight stale.
    gathering->generation = ++generation_;
    callAsync(bus_,
              methodCall(upower::service, upower::path, upower::propertiesInterface, "GetAll",
                         {upower::interface}),
              context_.get(), [this, gathering](DBusReply reply) {
                  // A newer refresh has started, so this answer is obsolete.
                  if (gathering->generation != generation_) {
                      return;
                  }
                  // No reply from the manager means UPower is unreachable, and the machine reads
                  // as a desktop.
                  if (!reply) {
                      store(powerSnapshotFromUPower(std::nullopt));
                      return;
                  }
                  gathering->reading.onBattery = propertyMap(reply).value("OnBattery").toBool();
                  readDevices(gathering);
              });
}

void UPowerPowerSource::readDevices(std::shared_ptr<Gathering> gathering) {
    callAsync(bus_,
              methodCall(upower::service, upower::path, upower::interface, "EnumerateDevices"),
              context_.get(), [this, gathering](DBusReply reply) {
                  if (gathering->generation != generation_) {
                      return;
                  }
                  QList<QDBusObjectPath> paths;
                  if (reply && !reply->isEmpty()) {
                      paths = qdbus_cast<QList<QDBusObjectPath>>(reply->first());
                  }
                  // One reply per device plus one for the display device: two devices give 3. The
                  // count is set before any call goes out, so it cannot reach zero early; with no
                  // devices, the display device's reply alone finishes.
                  gathering->outstanding = static_cast<int>(paths.size()) + 1;
                  for (const auto& path : paths) {
                      readDevice(gathering, path.path());
                  }
                  readDisplayDevice(gathering);
              });
}

void UPowerPowerSource::readDevice(std::shared_ptr<Gathering> gathering, const QString& path) {
    callAsync(bus_,
              methodCall(upower::service, path, upower::propertiesInterface, "GetAll",
                         {upower::deviceInterface}),
              context_.get(), [this, gathering](DBusReply reply) {
                  const auto properties = propertyMap(reply);
                  if (properties.value("Type").toUInt() == upower::batteryType &&
                      properties.value("PowerSupply").toBool() &&
                      properties.value("IsPresent").toBool()) {
                      gathering->reading.hasPresentBattery = true;
                  }
                  // Counts down even when the reply failed, so a single silent device cannot stall
                  // the Gathering.
                  if (--gathering->outstanding == 0) {
                      finish(*gathering);
                  }
              });
}

void UPowerPowerSource::readDisplayDevice(std::shared_ptr<Gathering> gathering) {
    callAsync(bus_,
              methodCall(upower::service, upower::displayDevicePath, upower::propertiesInterface,
                         "GetAll", {upower::deviceInterface}),
              context_.get(), [this, gathering](DBusReply reply) {
                  const auto percentage = propertyMap(reply).value("Percentage");
                  // If Percentage is missing, displayPercentage stays empty and the snapshot
                  // carries no level.
                  if (percentage.isValid()) {
                      gathering->reading.displayPercentage = percentage.toDouble();
                  }
                  if (--gathering->outstanding == 0) {
                      finish(*gathering);
                  }
              });
}

void UPowerPowerSource::finish(const Gathering& gathering) {
    // The device callbacks do not check the generation themselves, so a stale Gathering is dropped
    // here.
    if (gathering.generation == generation_) {
        store(powerSnapshotFromUPower(gathering.reading));
    }
}

void UPowerPowerSource::store(const PowerSnapshot& snapshot) {
    // A signal that changes nothing visible leaves listeners uncalled.
    if (snapshot == snapshot_) {
        return;
    }
    snapshot_ = snapshot;
    notifyChange(snapshot_);
}

} // namespace tarnel
