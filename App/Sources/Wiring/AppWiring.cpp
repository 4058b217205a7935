// The start-up steps in the order the services rely on, and the one quit path.
#include "Wiring/AppWiring.h"

#include "DesignSystem/SoftwareRendering.h"
#include "Logging/JournalLogger.h"
#include "Onboarding/FirstRunWindowController.h"
#include "System/ClosedLid/ClosedLidLive.h"
#include "System/ClosedLid/ClosedLidSessionLink.h"
#include "System/Loop/QtMainLoop.h"
#include "System/Monitors/LogindSleepWatcher.h"
#include "Texts/System.h"
#include "Timers/BoottimeTimer.h"
#include "Windows/HeldKeys.h"
#include "Wiring/AgentEventsLink.h"
#include "Wiring/AllocatorPolicy.h"
#include "Wiring/BusConnections.h"
#include "Wiring/EngineRelease.h"
#include "Wiring/GlobalShortcutLink.h"
#include "Wiring/KeepingAwake.h"
#include "Wiring/LidLink.h"
#include "Wiring/LiveModel.h"
#include "Wiring/MissingServices.h"
#include "Wiring/MissingTray.h"
#include "Wiring/ModelLinks.h"
#include "Wiring/PanelPreparation.h"
#include "Wiring/QuitOnLogout.h"
#include "Wiring/QuitSequence.h"
#include "Wiring/SessionNotices.h"
#include "Wiring/SharedEngine.h"
#include "Wiring/SingleInstance.h"
#include "Wiring/TerminationSignals.h"
#include "Wiring/TrayAppearance.h"
#include "Wiring/UserInterface.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace tarnel {

void preferX11Platform() {
    const char* display = std::getenv("DISPLAY");
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (display != nullptr && display[0] != '\0' && (chosen == nullptr || chosen[0] == '\0')) {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
}

namespace {

std::shared_ptr<JournalLogger> makeLogger(const AppConfiguration& configuration) {
    return std::make_shared<JournalLogger>(
        configuration.appBundleID, configuration.logsToStandardError ? LogDestination::standardError
                                                                     : LogDestination::journal);
}

// How the process runs, set before anything is made: one allocator arena, windows drawn in
// software, and no quitting when the last window closes (the tray item stays).
void prepareProcess() {
    useOneAllocatorArena();
    drawWindowsInSoftware();
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

// The closed-lid controller on the system bus, which the model then holds.
std::shared_ptr<ClosedLidController> attachClosedLid(const AppConfiguration& configuration,
                                                     AppModel& model, const ClosedLidLoop& loop) {
    auto closedLid = makeClosedLidController(
        configuration.closedLidOnSystemBus(),
        std::make_shared<ClosedLidSessionLink>(model.sharedCoordinator()), loop);
    model.setClosedLidController(closedLid);
    return closedLid;
}

} // namespace

int runApplication(const AppConfiguration& configuration,
                   const std::function<void(AppModel&)>& onStarted) {
    const auto instancePath =
        singleInstanceSocketPath(configuration.runtimeDirectory, configuration.appBundleID);
    if (askRunningInstance(instancePath, configuration.startedFromLauncher)) {
        return EXIT_SUCCESS;
    }
    prepareProcess();
    const HeldKeys heldKeys;

    const auto logger = makeLogger(configuration);
    const BusConnections buses(configuration.sessionBusAddress, configuration.systemBusAddress);
    reportUnconnectedBuses(buses, *logger);

    // The loop and the closed-lid controller's timer outlive the model, which holds the controller.
    QtMainLoop loop;
    BoottimeTimer closedLidTimer(loop, *logger);
    const ModelReadings readings = machineReadings(configuration, buses.system);
    const auto model = makeLiveModel(configuration, loop, *logger, readings);

    const auto closedLid =
        attachClosedLid(configuration, *model, ClosedLidLoop{loop, loop, closedLidTimer, *logger});
    model->agentIntegration().prepare();
    const AgentEventsLink agentEvents(configuration.agentSocketPath, loop, *model, *logger);

    model->forcedEndAction().setPerform(performingEndActions(closedLid));
    const SessionNotices sessionNotices(*model, buses.session, loop, *logger, closedLid,
                                        configuration);
    LogindSleepWatcher sleepWatcher(buses.system, QString::fromStdString(configuration.appName),
                                    QString::fromUtf8(texts::kEndingSessionBeforeSleep), *logger,
                                    stoppingBeforeSleep(*model));
    const LidLink lid(buses.system, configuration.sysfsRoot, model->coordinator());
    KeepingAwake keepingAwake(*model, buses.session, buses.system, loop, *logger,
                              configuration.appName, configuration.appBundleID,
                              lid.closedReading());

    // Made before the windows, whose settings page records through it, and gone after them.
    GlobalShortcutLink shortcut(loop, *model, *logger);

    QuitSequence quit(*closedLid, *model, keepingAwake, *logger);
    const TerminationSignals terminationSignals(quit.action());
    const QuitOnLogout quitOnLogout(quit.action());

    SharedEngine shared(buses.session);
    auto shown = makeUserInterface(*model, shared.provider(), &shortcut.shortcut(), quit.action(),
                                   configuration, buses.session, *logger);
    model->setShowPanel(shown->openPanel);
    followDesktopScheme(*shown->statusItem, shared.appearance());
    auto firstRun = std::make_unique<FirstRunWindowController>(
        *model, shared.provider(), shown->openPanel, configuration.appName, *logger);
    releaseEngineWithPanel(*shown->panel, shared);
    preparePanelOnFirstTurn();
    firstRun->showIfNeeded();
    const auto missingTray =
        watchForMissingTray(configuration, *shown->statusItem, shown->openPanel, buses.session);
    reportMissingServices(buses.session, buses.system, logger);
    auto instanceServer = listenForLaterStarts(
        instancePath,
        [&shown, &missingTray](bool fromLauncher) {
            shown->openPanel();
            if (fromLauncher) {
                missingTray->launcherStarted();
            }
        },
        *logger);

    shortcut.toggleSessions();
    if (onStarted) {
        onStarted(*model);
    }

    const int status = QGuiApplication::exec();
    instanceServer.reset();
    // Every window goes before the engine it was made from, whose design system its bindings read
    // to the end: the first-run window, still open at a quit during the first run, too.
    firstRun.reset();
    shown.reset();
    shared.release();
    return status;
}

} // namespace tarnel
