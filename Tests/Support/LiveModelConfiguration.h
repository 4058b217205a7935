// The application model's live configuration for tests: every folder below one temporary folder,
// the shipped names, and the build tree's `tarnel` (beside which the build puts its relay tool,
// which connecting an agent copies).
#pragma once

#include "Model/AppModel.h"

#include <filesystem>
#include <memory>
#include <utility>

namespace tarnel::testing {

// The build tree's application folder, seen from a test program in Tests/<Module>/.
inline std::filesystem::path buildApplicationFolder() {
    return std::filesystem::canonical("/proc/self/exe").parent_path() / "../../App";
}

// Home, configuration and support folders below `root`; the readings come from `power` and
// `thermal` (absent: a desktop on mains power at a nominal temperature).
inline AppModel::LiveConfiguration liveModelConfiguration(
    const std::filesystem::path& root, std::shared_ptr<PowerSourceMonitoring> power,
    std::shared_ptr<Logger> logger = nullptr, std::shared_ptr<ThermalMonitoring> thermal = nullptr,
    std::filesystem::path executable = buildApplicationFolder() / "tarnel") {
    return AppModel::LiveConfiguration{
        .home = root / "home",
        .configHome = root / "config",
        .supportDirectory = root / "data" / "Tarnel",
        .executable = std::move(executable),
        .updateFeed = "",
        .appVersion = "1.0.0",
        .appName = "Tarnel",
        .appBundleID = "com.vornstead.app",
        .relayToolName = "tarnel-agent",
        .logger = std::move(logger),
        .power = std::move(power),
        .thermal = std::move(thermal),
    };
}

} // namespace tarnel::testing
