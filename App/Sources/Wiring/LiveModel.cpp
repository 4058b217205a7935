// The live object graph below the model, built in the order the rest of the application relies on.
#include "Wiring/LiveModel.h"

#include "Agents/RelayToolInstall.h"
#include "General/Login/AutostartEntry.h"
#include "General/Updates/FeedUpdater.h"
#include "Model/Defaults/JSONDefaultsFile.h"
#include "Scheduling/SystemClock.h"
#include "System/Monitors/FixedSources.h"
#include "System/Monitors/SysfsThermalSensor.h"
#include "System/Monitors/UPowerPowerSource.h"
#include "Timers/BoottimeTimer.h"
#include "Timers/TimerfdDeadlineScheduler.h"

#include <QDesktopServices>
#include <QUrl>

namespace tarnel {

namespace {

// An empty feed gives a NoFeedUpdater over the defaults alone; otherwise a FeedUpdater checks the
// configured feed against appVersion, on the shared clock and deadline scheduler.
std::unique_ptr<Updater> makeUpdater(const AppConfiguration& configuration,
                                     const std::shared_ptr<UserDefaults>& defaults,
                                     const std::shared_ptr<WallClock>& clock,
                                     DeadlineScheduling& scheduler, Logger& logger) {
    if (configuration.updateFeed.empty()) {
        return std::make_unique<NoFeedUpdater>(defaults);
    }
    return std::make_unique<FeedUpdater>(
        FeedUpdater::Configuration{
            .feed = configuration.updateFeed,
            .currentVersion = configuration.appVersion,
            .openURL =
                [](const std::string& address) {
                    // Addresses the updater wants shown are handed to the desktop's URL handler
                    // through QDesktopServices.
                    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
                },
        },
        defaults, clock, scheduler, logger);
}

} // namespace

// Builds both readings live; makeLiveModel falls back to fixed ones only for a field left empty.
ModelReadings machineReadings(const AppConfiguration& configuration,
                              const QDBusConnection& systemBus) {
    return ModelReadings{
        .power = std::make_shared<UPowerPowerSource>(systemBus),
        .thermal =
            std::make_shared<SysfsThermalSensor>(configuration.sysfsRoot / "class" / "thermal"),
    };
}

std::unique_ptr<AppModel> makeLiveModel(const AppConfiguration& configuration, QtMainLoop& loop,
                                        Logger& logger, ModelReadings readings) {
    // One preferences file under configHome, named by appName, backs both the preferences store
    // and the updater through the shared defaults.
    auto defaults = std::make_shared<JSONDefaultsFile>(
        JSONDefaultsFile::fileIn(configuration.configHome, configuration.appName), logger);
    PreferencesStore store(defaults, &logger);
    // Settings are loaded from that file before the coordinator is created from them.
    auto settings = store.loadSettings();

    // A single clock is shared by the coordinator, the agent integration, the updater and the
    // model.
    auto clock = std::make_shared<SystemClock>();
    // Held by the coordinator, and with it by the model, past the updater that schedules on it.
    auto scheduler = std::make_shared<TimerfdDeadlineScheduler>(loop, logger);
    std::shared_ptr<PowerSourceMonitoring> power =
        readings.power ? std::move(readings.power)
                       : std::make_shared<FixedPowerSource>(PowerSnapshot::desktop);
    std::shared_ptr<ThermalMonitoring> thermal =
        readings.thermal ? std::move(readings.thermal)
                         : std::make_shared<FixedThermal>(ThermalLevel::nominal);
    // The coordinator takes the clock, scheduler, power and thermal readings together, with the
    // calendar as it is when the model is built.
    auto coordinator = SessionCoordinator::create(std::move(settings), Calendar::current(),
                                                  {clock, scheduler, power, thermal},
                                                  HelperStatus::notInstalled());

    // The relay tool's location is found from the executable path and the tool's name; the agent
    // integration takes the clock by reference, not by shared pointer.
    auto agentIntegration = std::make_shared<AgentIntegration>(
        configuration.home, configuration.supportDirectory, configuration.relayToolName,
        findBundledRelayTool(configuration.executable, configuration.relayToolName), *clock,
        logger);

    // The autostart entry's file is named by appBundleID under configHome, and the entry is given
    // the executable and appName.
    auto loginItem = std::make_shared<LoginItem>(std::make_unique<AutostartEntry>(
        AutostartEntry::fileIn(configuration.configHome, configuration.appBundleID),
        configuration.executable, configuration.appName));
    loginItem->refresh();

    auto updates = std::make_shared<AppUpdates>(
        makeUpdater(configuration, defaults, clock, *scheduler, logger));
    auto tracker = std::make_shared<AgentTracker>();
    auto continuousTimer = std::make_shared<BoottimeTimer>(loop, logger);

    // The model takes over every piece built here; the clock alone goes in as a further shared
    // copy, since the coordinator and updater hold it already.
    return std::make_unique<AppModel>(std::move(coordinator), std::move(tracker),
                                      std::move(agentIntegration), std::move(loginItem),
                                      std::move(updates), clock, std::move(store),
                                      std::move(continuousTimer));
}

} // namespace tarnel
