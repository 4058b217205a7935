// The machine's heat from the kernel's thermal zones, read against each zone's own trip points.
// Sysfs announces no change, so the zones are polled, but only while the engine needs the level
// (a session runs), and never on a machine that has no zone. Implements the engine's thermal
// monitoring.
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
    static constexpr std::chrono::milliseconds kPollPeriod{10'000};
    static inline const std::filesystem::path kDefaultRoot = "/sys/class/thermal";

    // Reads the zones at once, and learns there whether the machine has any.
    explicit SysfsThermalSensor(std::filesystem::path root = kDefaultRoot,
                                std::chrono::milliseconds pollPeriod = kPollPeriod);

    ThermalLevel level() const override { return level_; }

    // Reads the zones again and calls `onChange` when the level changed.
    void refresh() override;
    void setNeeded(bool needed) override;

    bool isPolling() const { return timer_.isActive(); }
    // How many times the zones were read, the first reading included.
    int readings() const { return readings_; }

private:
    ThermalLevel read();

    std::filesystem::path root_;
    int readings_ = 0;
    bool hasZones_ = false;
    ThermalLevel level_ = ThermalLevel::nominal;
    QTimer timer_;
};

} // namespace tarnel
