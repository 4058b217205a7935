// The machine's heat from the kernel's thermal zones, read against each zone's own trip points and
// polled, since sysfs announces no change. Implements the engine's thermal monitoring.
//
// A zone's level, with "the throttle point" its lowest passive trip, or 10 °C below its critical
// (or hot) trip when it has no passive one:
//   critical  at or above its critical or hot trip;
//   serious   at or above the throttle point (the kernel starts slowing the machine there);
//   fair      within 10 °C below the throttle point;
//   nominal   below that.
// A zone without a passive, hot or critical trip, or whose temperature cannot be read, gives no
// level. The machine's level is the highest zone's; no zone at all reads nominal.
#pragma once

#include "Energy/ThermalMonitoring.h"

#include <QTimer>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnel {

// One trip point as sysfs writes it: a type ("passive", "critical", ...) and millidegrees.
struct ThermalTrip {
    std::string type;
    long long milliCelsius;
};

struct ThermalZoneReading {
    std::optional<long long> milliCelsius;
    std::vector<ThermalTrip> trips;
};

std::optional<ThermalLevel> thermalLevelForZone(const ThermalZoneReading& zone);
ThermalLevel thermalLevelForZones(const std::vector<ThermalZoneReading>& zones);

// Reads `root`/thermal_zone*/temp and their trip_point_*_{type,temp}.
std::vector<ThermalZoneReading> readThermalZones(const std::filesystem::path& root);

class SysfsThermalSensor final : public ThermalMonitoring {
public:
    static constexpr std::chrono::seconds kPollPeriod{10};
    static inline const std::filesystem::path kDefaultRoot = "/sys/class/thermal";

    // Reads the zones at once; `start` begins the polling.
    explicit SysfsThermalSensor(std::filesystem::path root = kDefaultRoot);

    ThermalLevel level() const override { return level_; }

    void start();
    // Reads the zones again and calls `onChange` when the level changed.
    void refresh();

private:
    std::filesystem::path root_;
    ThermalLevel level_;
    QTimer timer_;
};

} // namespace tarnel
