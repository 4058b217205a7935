// The application model as the application builds it, for tests: every folder below one temporary
// folder, the shipped names, and the build tree's `tarnel` (beside which the build puts its relay
// tool, which connecting an agent copies).
#pragma once

#include "Logging/Logger.h"
#include "System/Loop/QtMainLoop.h"
#include "Wiring/AppConfiguration.h"
#include "Wiring/LiveModel.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

namespace tarnel::test {

// The build tree's application folder, seen from a test program in Tests/<Module>/.
inline std::filesystem::path buildApplicationFolder() {
    return std::filesystem::canonical("/proc/self/exe").parent_path() / "../../App";
}

// What a test's live model is built from.
struct LiveModelSetup {
    AppConfiguration configuration;
    ModelReadings readings;
    // Absent: the log is dropped.
    std::shared_ptr<Logger> logger;
};

// Home, configuration and support folders below `root`; the readings come from `power` and
// `thermal` (absent: a desktop on mains power at a nominal temperature).
inline LiveModelSetup liveModelConfiguration(
    const std::filesystem::path& root, std::shared_ptr<PowerSourceMonitoring> power,
    std::shared_ptr<Logger> logger = nullptr, std::shared_ptr<ThermalMonitoring> thermal = nullptr,
    std::filesystem::path executable = buildApplicationFolder() / "tarnel") {
    AppConfiguration configuration;
    configuration.home = root / "home";
    configuration.configHome = root / "config";
    configuration.supportDirectory = root / "data" / "Tarnel";
    configuration.executable = std::move(executable);
    configuration.appVersion = "1.0.0";
    configuration.appName = "Tarnel";
    configuration.appBundleID = "com.vornstead.app";
    configuration.relayToolName = "tarnel-agent";
    return LiveModelSetup{
        .configuration = std::move(configuration),
        .readings = {.power = std::move(power), .thermal = std::move(thermal)},
        .logger = std::move(logger),
    };
}

// A live model that owns the loop and the logger it runs on, released after it.
using LiveModel = std::unique_ptr<AppModel, std::function<void(AppModel*)>>;

// Builds the model on the calling thread's Qt loop, as the application does.
inline LiveModel liveModel(LiveModelSetup setup) {
    struct Ground {
        std::shared_ptr<Logger> logger;
        QtMainLoop loop;
    };
    auto ground = std::make_shared<Ground>();
    ground->logger = setup.logger ? std::move(setup.logger) : std::make_shared<NullLogger>();
    AppModel* model =
        makeLiveModel(setup.configuration, ground->loop, *ground->logger, std::move(setup.readings))
            .release();
    return LiveModel(model, [ground](AppModel* made) { delete made; });
}

} // namespace tarnel::test
