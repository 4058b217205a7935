// The start-up steps in the order the services rely on, and the one quit path.
#include "Wiring/AppWiring.h"

#include "Agents/AgentSocketServer.h"
#include "DesignSystem/SoftwareRendering.h"
#include "General/Shortcut/GlobalShortcut.h"
#include "General/Shortcut/UserDefaultsShortcutStore.h"
#include "General/Shortcut/XcbGlobalShortcutKeyboard.h"
#include "Logging/JournalLogger.h"
#include "Onboarding/FirstRunWindowController.h"
#include "System/ClosedLid/ClosedLidLive.h"
#include "System/ClosedLid/ClosedLidSessionLink.h"
#include "System/Loop/QtMainLoop.h"
#include "System/Monitors/LogindSleepWatcher.h"
#include "System/Monitors/SysfsThermalSensor.h"
#include "System/Monitors/UPowerLidMonitor.h"
#include "System/Monitors/UPowerPowerSource.h"
#include "System/Notifications/FreedesktopNotifier.h"
#include "Timers/BoottimeTimer.h"
#include "Wiring/BusConnections.h"
#include "Wiring/KeepingAwake.h"
#include "Wiring/LiveModel.h"
#include "Wiring/MissingServices.h"
#include "Wiring/MissingTray.h"
#include "Wiring/ModelLinks.h"
#include "Wiring/SessionNotices.h"
#include "Wiring/SharedEngine.h"
#include "Wiring/SingleInstance.h"
#include "Wiring/SocketFileRemoval.h"
#include "Wiring/TerminationSignals.h"
#include "Wiring/Windows.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <cstdlib>
#include <malloc.h>

namespace tarnel {

namespace {

constexpr std::string_view kCategory = "app";
// How long quitting waits for the helper to put the sleep setting back; past it, the helper's own
// lease puts it back once the application stops renewing it.
constexpr Seconds kRestoreBeforeQuitTimeout{2.0};

} // namespace

void preferX11Platform() {
    const char* display = std::getenv("DISPLAY");
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (display != nullptr && display[0] != '\0' && (chosen == nullptr || chosen[0] == '\0')) {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
}

int runApplication(const AppConfiguration& configuration,
                   const std::function<void(AppModel&)>& onStarted) {
    const auto instancePath =
        singleInstanceSocketPath(configuration.runtimeDirectory, configuration.appBundleID);
    if (askRunningInstance(instancePath)) {
        return EXIT_SUCCESS;
    }
    // One allocator arena for every thread: threads that come and go (Qt's, and a render thread
    // where Qt draws on one) scattered what they freed over arenas of their own, where it stayed
    // resident (about 10 MB after a session, measured when the panel drew on a render thread) and a
    // trim could not hand it back. The threads seldom allocate at once.
    ::mallopt(M_ARENA_MAX, 1);
    drawWindowsInSoftware();
    QGuiApplication::setQuitOnLastWindowClosed(false);

    auto logger = std::make_shared<JournalLogger>(
        configuration.appBundleID, configuration.logsToStandardError ? LogDestination::standardError
                                                                     : LogDestination::journal);
    BusConnections buses(configuration.sessionBusAddress, configuration.systemBusAddress);
    const QDBusConnection& sessionBus = buses.session;
    const QDBusConnection& systemBus = buses.system;
    if (!sessionBus.isConnected()) {
        logger->log(LogLevel::error, kCategory,
                    "Pas de bus de session : inhibitions indisponibles");
    }
    if (!systemBus.isConnected()) {
        logger->log(LogLevel::error, kCategory,
                    "Pas de bus système : logind et UPower indisponibles");
    }

    // The loop and the closed-lid controller's timer outlive the model, which holds the controller.
    QtMainLoop loop;
    BoottimeTimer closedLidTimer(loop, *logger);
    auto power = std::make_shared<UPowerPowerSource>(systemBus);
    auto thermal =
        std::make_shared<SysfsThermalSensor>(configuration.sysfsRoot / "class" / "thermal");
    const auto model = makeLiveModel(configuration, loop, *logger,
                                     ModelReadings{.power = power, .thermal = thermal});

    const auto closedLid = std::make_shared<ClosedLidLink>(makeClosedLidController(
        closedLidConfiguration(configuration.closedLid,
                               configuration.systemBusAddress.toStdString()),
        std::make_shared<ClosedLidSessionLink>(model->sharedCoordinator()),
        ClosedLidLoop{
            .executor = loop, .watcher = loop, .timer = closedLidTimer, .logger = *logger}));
    model->setClosedLid(closedLid);

    model->agentIntegration().prepare();

    const SocketFileRemoval agentSocketRemoval(configuration.agentSocketPath);
    AgentSocketServer agentServer(
        configuration.agentSocketPath.string(), loop,
        [&model](const AgentEvent& event) { model->agents().record(event); }, model->clock(),
        *logger);
    agentServer.start();

    model->forcedEndAction().setPerform(
        [weak = std::weak_ptr<ClosedLidLink>(closedLid)](AgentEndAction action) {
            performEndAction(weak, action);
        });

    const SessionNotices sessionNotices(*model, sessionBus, loop, *logger, closedLid,
                                        configuration);

    LogindSleepWatcher sleepWatcher(systemBus, QString::fromStdString(configuration.appName),
                                    QStringLiteral("Ending the session before sleep"), *logger,
                                    [&model] {
                                        if (model->isActive()) {
                                            model->coordinator().stop(EndReason::systemSleep());
                                        }
                                    });

    UPowerLidMonitor lid(systemBus, DrmDisplays(configuration.sysfsRoot / "class" / "drm"));
    model->coordinator().updateLid(lid.isClosedWithoutExternalDisplay());
    lid.setOnChange([&model](bool closedWithoutExternalDisplay) {
        model->coordinator().updateLid(closedWithoutExternalDisplay);
    });

    KeepingAwake keepingAwake(*model, sessionBus, systemBus, loop, *logger, configuration.appName,
                              [&lid] { return lid.isLidClosed(); });

    UserDefaultsShortcutStore shortcutStore(model->store().defaults());
    std::shared_ptr<GlobalShortcutKeyboard> keyboard;
    // Without a display the shortcut has no keyboard; the connection has said why in the log.
    if (auto connected = XcbGlobalShortcutKeyboard::connect(loop, loop, *logger)) {
        keyboard = std::move(*connected);
    }
    // Made before the windows, whose settings page records through it, and gone after them.
    GlobalShortcut shortcut(keyboard, shortcutStore, *logger);

    bool quitting = false;
    const auto quit = [&] {
        if (quitting) {
            return;
        }
        quitting = true;
        logger->log(LogLevel::info, kCategory, "Fermeture");
        // The sleep setting first: a session stopped before it would have the controller restore
        // on its own, without the bounded wait.
        closedLid->restoreBeforeQuit(kRestoreBeforeQuitTimeout);
        if (model->isActive()) {
            model->coordinator().stop(EndReason::appTerminated());
        }
        keepingAwake.releaseAll();
        QGuiApplication::quit();
    };
    TerminationSignals terminationSignals(quit);
    // The connection ends with this run, so a later logout never reaches a quit that is gone.
    const QObject sessionEnd;
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &sessionEnd,
                     [&quit](QSessionManager&) { quit(); });

    SharedEngine shared(sessionBus);
    const std::function<QQmlEngine&()> engineProvider = [&shared]() -> QQmlEngine& {
        return shared.engine();
    };
    auto windows = createWindows(*model, engineProvider, &shortcut, quit, configuration, *logger);
    model->setShowPanel([&windows] { windows->openPanel(); });
    const auto followTray = [&windows, &shared] {
        windows->statusItem->setDarkAppearance(trayIsDark(shared.appearance().statedDark()));
    };
    followTray();
    QObject::connect(&shared.appearance(), &DesktopAppearance::changed, &shared.appearance(),
                     followTray);
    FirstRunWindowController firstRun(
        *model, engineProvider, [&windows] { windows->openPanel(); }, configuration.appName,
        *logger);
    // The panel, closed for a while, has let go of its window; the engine and what it compiled
    // and cached go too unless another window still draws with them.
    windows->panel->setOnReleased([&shared, &windows, &firstRun] {
        if (windows->settings->window() == nullptr && firstRun.window() == nullptr) {
            shared.release();
        }
        // The allocator keeps what was freed for later; an idle tray application hands it back.
        ::malloc_trim(0);
    });
    // What the closed panel's drawing held goes back to the system at once.
    windows->panel->setOnHidden([] { ::malloc_trim(0); });
    firstRun.showIfNeeded();
    std::optional<MissingTray> missingTray;
    if (configuration.startedFromLauncher) {
        missingTray.emplace(
            *windows->statusItem, [&windows] { windows->openPanel(); },
            std::make_unique<FreedesktopNotifier>(
                sessionBus, QString::fromStdString(configuration.appName),
                QString::fromStdString(configuration.appBundleID)),
            configuration.appName);
    }
    reportMissingServices(sessionBus, systemBus, logger);
    auto instanceServer = listenForLaterStarts(
        instancePath, [&windows] { windows->openPanel(); }, *logger);

    shortcut.setOnKeyUp([&model] { model->toggleSession(); });
    if (onStarted) {
        onStarted(*model);
    }

    const int status = QGuiApplication::exec();
    instanceServer.reset();
    windows.reset();
    shared.release();
    return status;
}

} // namespace tarnel
