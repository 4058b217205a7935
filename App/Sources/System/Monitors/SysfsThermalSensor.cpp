/*
 * Reads each thermal_zone folder under a root into a temperature and its trip points, rates each
 * zone against its lowest passive trip and its lowest critical or hot trip, and reports the
 * hottest rating. SysfsThermalSensor reads once in its constructor and decides there whether
 * polling is ever worth doing. After that, while setNeeded(true) holds, a timer calls refresh,
 * which notifies only when the level differs from the stored one.
 */
#include "System/Monitors/SysfsThermalSensor.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <regex>

namespace tarnel {

namespace {

// How far below the throttle point a zone already counts as warm, and where the throttle point
// sits for a zone that only has a critical trip.
constexpr long long kMarginMilliCelsius = 10'000;

std::optional<std::string> readLine(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string line;
    // A missing file or an empty first line gives nothing, so a zone whose temp cannot be read
    // gets no level.
    if (!file || !std::getline(file, line)) {
        return std::nullopt;
    }
    return line;
}

std::optional<long long> readNumber(const std::filesystem::path& path) {
    const auto line = readLine(path);
    if (!line) {
        return std::nullopt;
    }
    long long value = 0;
    const auto* end = line->data() + line->size();
    const auto [rest, error] = std::from_chars(line->data(), end, value);
    // from_chars accepts a leading minus and ignores trailing text: "45000" and "45000 x" both
    // give 45000, while "abc" gives nothing.
    if (error != std::errc() || rest == line->data()) {
        return std::nullopt;
    }
    return value;
}

std::optional<long long> lowestTrip(const ThermalZoneReading& zone,
                                    std::initializer_list<std::string_view> types) {
    std::optional<long long> lowest;
    for (const auto& trip : zone.trips) {
        // Disabled trips read 0 or below.
        if (trip.milliCelsius <= 0 || std::ranges::find(types, trip.type) == types.end()) {
            continue;
        }
        // Among several matching trips the lowest wins; for example, passive trips at 85000 and
        // 95000 give 85000.
        lowest = lowest ? std::min(*lowest, trip.milliCelsius) : trip.milliCelsius;
    }
    return lowest;
}

ThermalZoneReading readZone(const std::filesystem::path& zone) {
    ThermalZoneReading reading{readNumber(zone / "temp"), {}};
    static const std::regex tripType(R"(trip_point_(\d+)_type)");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(zone, error)) {
        const auto name = entry.path().filename().string();
        std::smatch match;
        if (!std::regex_match(name, match, tripType)) {
            continue;
        }
        const auto type = readLine(entry.path());
        // The temperature is read for the same index as the type file, and a trip missing either
        // file is dropped.
        const auto temperature = readNumber(zone / ("trip_point_" + match[1].str() + "_temp"));
        if (type && temperature) {
            reading.trips.push_back({*type, *temperature});
        }
    }
    return reading;
}

} // namespace

std::optional<ThermalLevel> thermalLevelForZone(const ThermalZoneReading& zone) {
    const auto critical = lowestTrip(zone, {"critical", "hot"});
    auto throttle = lowestTrip(zone, {"passive"});
    if (!throttle && critical) {
        // For example, a critical trip at 100000 with no passive trip puts the throttle point at
        // 90000.
        throttle = *critical - kMarginMilliCelsius;
    }
    if (!zone.milliCelsius || !throttle) {
        return std::nullopt;
    }
    const auto temperature = *zone.milliCelsius;
    // With critical 100000 and throttle 90000, a reading of 101000 is critical, 92000 is serious,
    // 85000 is fair (at least 80000), and 79000 is nominal.
    if (critical && temperature >= *critical) {
        return ThermalLevel::critical;
    }
    if (temperature >= *throttle) {
        return ThermalLevel::serious;
    }
    if (temperature >= *throttle - kMarginMilliCelsius) {
        return ThermalLevel::fair;
    }
    return ThermalLevel::nominal;
}

ThermalLevel thermalLevelForZones(const std::vector<ThermalZoneReading>& zones) {
    auto level = ThermalLevel::nominal;
    for (const auto& zone : zones) {
        if (const auto zoneLevel = thermalLevelForZone(zone)) {
            // Zones without a level are skipped, so when no zone is readable the result stays
            // nominal.
            level = std::max(level, *zoneLevel);
        }
    }
    return level;
}

std::vector<ThermalZoneReading> readThermalZones(const std::filesystem::path& root) {
    std::vector<ThermalZoneReading> zones;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        if (entry.path().filename().string().starts_with("thermal_zone")) {
            zones.push_back(readZone(entry.path()));
        }
    }
    return zones;
}

SysfsThermalSensor::SysfsThermalSensor(std::filesystem::path root,
                                       std::chrono::milliseconds pollPeriod)
    : root_(std::move(root)) {
    const auto zones = readThermalZones(root_);
    // The constructor's reading is counted too, so readings() is 1 right after construction.
    ++readings_;
    // Zones are the firmware's and the drivers', present from boot: none now means none later.
    hasZones_ = !zones.empty();
    level_ = thermalLevelForZones(zones);
    // The timer is only configured here; setNeeded starts it.
    timer_.setInterval(pollPeriod);
    QObject::connect(&timer_, &QTimer::timeout, [this] { refresh(); });
}

ThermalLevel SysfsThermalSensor::read() {
    ++readings_;
    return thermalLevelForZones(readThermalZones(root_));
}

void SysfsThermalSensor::refresh() {
    // On a machine without zones, nothing is read and the level stays nominal.
    if (!hasZones_) {
        return;
    }
    const auto level = read();
    if (level == level_) {
        return;
    }
    level_ = level;
    notifyChange(level_);
}

void SysfsThermalSensor::setNeeded(bool needed) {
    // Stops whenever the level is not needed or there are no zones. Starts only if the timer is
    // idle, so repeated true calls do not restart its period.
    if (!needed || !hasZones_) {
        timer_.stop();
    } else if (!timer_.isActive()) {
        timer_.start();
    }
}

} // namespace tarnel
