// The start-up steps in the order the services rely on, and the one quit path.
#include "AppWiring.h"

#include "Agents/AgentSocketServer.h"
#include "Brand.h"
#include "General/GlobalShortcut.h"
#include "General/UserDefaultsShortcutStore.h"
#include "General/XcbGlobalShortcutKeyboard.h"
#include "Logging/JournalLogger.h"
#include "MenuBar/StatusItem.h"
#include "Model/AppModel.h"
#include "Observation/ObservationLoop.h"
#include "Panel/PanelController.h"
#include "Scheduling/SystemClock.h"
#include "Settings/SettingsPagesAdapter.h"
#include "Settings/SettingsWindowController.h"
#include "System/CanberraSoundPlayer.h"
#include "System/DBusInhibitor.h"
#include "System/DesktopDisplayPower.h"
#include "System/FreedesktopNotifier.h"
#include "System/HeatAlarm.h"
#include "System/LogindSleepWatcher.h"
#include "System/PowerAssertionController.h"
#include "System/QtMainLoop.h"
#include "System/SessionEventHandler.h"
#include "System/SessionNotifier.h"
#include "System/SysfsThermalSensor.h"
#include "System/UPowerLidMonitor.h"
#include "System/UPowerPowerSource.h"
#include "Timers/BoottimeTimer.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QQmlApplicationEngine>
#include <QSessionManager>
#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace tarnel {

namespace {

constexpr std::string_view kCategory = "app";
// What a second start sends the running instance.
constexpr char kOpenPanelRequest[] = "open-panel\n";
// A running instance answers at once; a socket left by a crashed one refuses at once too.
constexpr int kInstanceConnectMilliseconds = 1000;

// Only an absolute value is used; an unset, empty or relative variable, such as
// XDG_RUNTIME_DIR=run, gives the fallback.
std::filesystem::path environmentFolder(const char* name, const std::filesystem::path& fallback) {
    if (const char* value = std::getenv(name); value != nullptr && value[0] == '/') {
        return value;
    }
    return fallback;
}

// The connections to given bus addresses, each under a name of its own run so that a run never
// picks up a connection a previous run left closed; dropped after everything that used them.
class BusConnections {
public:
    BusConnections(const QString& sessionAddress, const QString& systemAddress) {
        // Counts constructions in the process: the first uses names ending in 1, a second uses
        // names ending in 2, so names never repeat within a run.
        static int runs = 0;
        ++runs;
        session = connect(sessionAddress, QDBusConnection::SessionBus,
                          QStringLiteral("tarnel-session-%1").arg(runs));
        system = connect(systemAddress, QDBusConnection::SystemBus,
                         QStringLiteral("tarnel-system-%1").arg(runs));
    }
    // Disconnects only the connections this object opened by name.
    ~BusConnections() {
        for (const auto& name : names_) {
            QDBusConnection::disconnectFromBus(name);
        }
    }
    BusConnections(const BusConnections&) = delete;
    BusConnections& operator=(const BusConnections&) = delete;

    // Placeholders that are not connected; the constructor body replaces both.
    QDBusConnection session{QString()};
    QDBusConnection system{QString()};

private:
    QDBusConnection connect(const QString& address, QDBusConnection::BusType type,
                            const QString& name) {
        // No address means the standard bus, whose name is not recorded, so the destructor leaves
        // it connected.
        if (address.isEmpty()) {
            return type == QDBusConnection::SessionBus ? QDBusConnection::sessionBus()
                                                       : QDBusConnection::systemBus();
        }
        names_.push_back(name);
        return QDBusConnection::connectToBus(address, name);
    }

    std::vector<QString> names_;
};

// SIGTERM and SIGINT arrive on any thread at any time; the handler only writes a byte that the
// main loop reads, so the quit path runs as an ordinary main-loop task.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
        // Without the pair, no handler is installed and the notifier stays null, which the
        // destructor checks; signals then keep their previous behaviour.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_.data()) != 0) {
            return;
        }
        writeFd = fds_[0];
        notifier_ = std::make_unique<QSocketNotifier>(fds_[1], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            char byte = 0;
            // One byte is read per activation, and each byte calls onSignal_ once; the quit path
            // ignores repeats.
            if (::read(fds_[1], &byte, 1) > 0) {
                onSignal_();
            }
        });
        struct sigaction action {};
        // A captureless lambda, so it can serve as a C handler and can reach only the static
        // writeFd. write() is allowed in a signal handler, and a failed write is ignored.
        action.sa_handler = [](int) {
            const char byte = 1;
            [[maybe_unused]] auto written = ::write(writeFd, &byte, 1);
        };
        ::sigemptyset(&action.sa_mask);
        // Calls interrupted by the signal elsewhere in the process are restarted instead of
        // failing with EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, &previousTerm_);
        ::sigaction(SIGINT, &action, &previousInt_);
    }
    // The old handlers come back before writeFd is cleared and the pair closed, so no handler
    // writes to a descriptor that was closed.
    ~TerminationSignals() {
        if (notifier_ == nullptr) {
            return;
        }
        ::sigaction(SIGTERM, &previousTerm_, nullptr);
        ::sigaction(SIGINT, &previousInt_, nullptr);
        writeFd = -1;
        notifier_.reset();
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    // Static because the handler can read nothing else, so only one instance at a time may own it.
    static inline volatile std::sig_atomic_t writeFd = -1;
    std::function<void()> onSignal_;
    std::array<int, 2> fds_{-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};

// Asks a running instance to open its panel; true when one answered.
bool askRunningInstance(const std::filesystem::path& socketPath) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath.string()));
    // A missing socket, or one left by a crashed instance, fails here, and the caller then starts
    // as the first instance.
    if (!socket.waitForConnected(kInstanceConnectMilliseconds)) {
        return false;
    }
    socket.write(kOpenPanelRequest);
    // Waits for the request to leave before disconnecting, bounded by the same timeout.
    socket.waitForBytesWritten(kInstanceConnectMilliseconds);
    socket.disconnectFromServer();
    return true;
}

// Listens for later starts; each request opens the panel.
std::unique_ptr<QLocalServer> listenForLaterStarts(const std::filesystem::path& socketPath,
                                                   std::function<void()> openPanel,
                                                   Logger& logger) {
    const QString path = QString::fromStdString(socketPath.string());
    // Nobody answered on it, so what is there was left by an instance that did not quit cleanly.
    QLocalServer::removeServer(path);
    auto server = std::make_unique<QLocalServer>();
    // UserAccessOption limits connections to the same user.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        logger.log(LogLevel::error, kCategory,
                   "Cannot listen for later starts: " + server->errorString().toStdString());
        // Returned even when listening failed, so the caller's handling does not change. Later
        // starts then get no answer and run as instances of their own.
        return server;
    }
    QLocalServer* raw = server.get();
    QObject::connect(raw, &QLocalServer::newConnection, [raw, openPanel = std::move(openPanel)] {
        // Drains every pending connection on each signal, since one newConnection may stand for
        // several.
        while (QLocalSocket* socket = raw->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::readyRead, [socket, openPanel] {
                // Any chunk containing a newline opens the panel and other bytes are ignored; a
                // request split across reads opens it when its newline arrives.
                if (socket->readAll().contains('\n')) {
                    openPanel();
                }
            });
            // Each socket deletes itself after the client disconnects.
            QObject::connect(socket, &QLocalSocket::disconnected, socket,
                             &QLocalSocket::deleteLater);
        }
    });
    return server;
}

// Removes the agents' socket file once the server that bound it is gone, so no stale socket
// outlives the application; only a socket is removed, never a file someone else put there.
class SocketFileRemoval {
public:
    explicit SocketFileRemoval(std::filesystem::path path) : path_(std::move(path)) {}
    ~SocketFileRemoval() {
        std::error_code error;
        if (std::filesystem::is_socket(path_, error)) {
            std::filesystem::remove(path_, error);
        }
    }
    SocketFileRemoval(const SocketFileRemoval&) = delete;
    SocketFileRemoval& operator=(const SocketFileRemoval&) = delete;

private:
    std::filesystem::path path_;
};

// What the session event handler reads and calls of the model.
class ModelEvents final : public SessionEventModel {
public:
    explicit ModelEvents(AppModel& model) : model_(model) {}
    bool playsHeatAlarm() const override { return model_.playsHeatAlarm(); }
    bool skipsForcedActionThisSession() const override {
        return model_.skipsForcedActionThisSession();
    }
    std::string agentsFinishedTitle() const override { return model_.agentsFinishedTitle(); }
    SessionCoordinator& coordinator() override { return model_.coordinator(); }
    ForcedEndAction& forcedEndAction() override { return model_.forcedEndAction(); }
    void extend() override { model_.extend(); }

private:
    AppModel& model_;
};

// The agents' chosen end action once its countdown ran out; a shutdown needs the helper, so
// without it the computer sleeps instead.
void performEndAction(AppModel& model, AgentEndAction action) {
    ClosedLidControlling* closedLid = model.closedLid();
    // letSleep needs no action, and without closed-lid control there is nothing to call.
    if (action == AgentEndAction::letSleep || closedLid == nullptr) {
        return;
    }
    // shutDown without a ready helper, and any action other than letSleep or shutDown, puts the
    // computer to sleep now.
    if (action == AgentEndAction::shutDown && closedLid->isHelperReady()) {
        closedLid->shutDown();
    } else {
        closedLid->sleepNow();
    }
}

AppModel::LiveConfiguration liveConfiguration(const AppConfiguration& configuration,
                                              std::shared_ptr<Logger> logger,
                                              std::shared_ptr<PowerSourceMonitoring> power,
                                              std::shared_ptr<ThermalMonitoring> thermal) {
    // Starts from the environment's values and overwrites the folders, executable and services
    // with the caller's, which therefore win.
    auto live = AppModel::LiveConfiguration::fromEnvironment();
    live.home = configuration.home;
    live.configHome = configuration.configHome;
    live.supportDirectory = configuration.supportDirectory;
    live.executable = configuration.executable;
    live.logger = std::move(logger);
    live.power = std::move(power);
    live.thermal = std::move(thermal);
    return live;
}

// The status item, the panel and the settings window: the engine is made at the first window
// opening, not at launch, and the windows themselves when first shown.
struct Windows {
    SystemClock clock;
    std::unique_ptr<PanelController> panel;
    std::unique_ptr<SettingsWindowController> settings;
    std::unique_ptr<StatusItem> statusItem;
    // What a later start asks for.
    std::function<void()> openPanel = [] {
    };
};

std::unique_ptr<Windows> createWindows(AppModel& model, const std::function<QQmlEngine&()>& engine,
                                       const std::function<void()>& quit) {
    // The status item's menu names the application ("Quit Tarnel").
    const std::string_view name = Brand::appName();
    QCoreApplication::setApplicationName(
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    // The Windows object sits on the heap so that &shown, captured by every callback below, stays
    // valid when the unique_ptr is moved to the caller.
    auto windows = std::make_unique<Windows>();
    Windows& shown = *windows;
    shown.panel = std::make_unique<PanelController>(model, engine, shown.clock);
    shown.settings = std::make_unique<SettingsWindowController>(model, engine, nullptr);
    shown.statusItem = std::make_unique<StatusItem>(
        model,
        StatusItem::Callbacks{
            .onActivate =
                [&shown](QPoint anchor, bool hasAnchor) {
                    shown.panel->toggle(hasAnchor ? std::optional<QPoint>(anchor) : std::nullopt);
                },
            .onShowSettings = [&shown] { shown.settings->show(); },
            .onQuit = quit,
        });
    model.setShowSettings([&shown](std::optional<SettingsTab> tab) {
        if (tab) {
            shown.settings->show(*tab);
        } else {
            shown.settings->show();
        }
    });
    shown.openPanel = [&shown] {
        shown.panel->show();
    };
    return windows;
}

} // namespace

// Empty bus addresses select the standard session and system buses. A missing or relative
// XDG_RUNTIME_DIR falls back to the temporary folder.
AppConfiguration AppConfiguration::fromEnvironment() {
    const auto live = AppModel::LiveConfiguration::fromEnvironment();
    return AppConfiguration{
        .home = live.home,
        .configHome = live.configHome,
        .supportDirectory = live.supportDirectory,
        .agentSocketPath = Brand::agentSocketPath(),
        .runtimeDirectory =
            environmentFolder("XDG_RUNTIME_DIR", std::filesystem::temp_directory_path()),
        .executable = live.executable,
        .sysfsRoot = "/sys",
        .sessionBusAddress = {},
        .systemBusAddress = {},
        .logsToStandardError = false,
    };
}

void preferX11Platform() {
    const char* display = std::getenv("DISPLAY");
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    // xcb is chosen only when an X display is named and the user set no platform. Qt reads the
    // variable when the application object is built, so this must run before that.
    if (display != nullptr && display[0] != '\0' && (chosen == nullptr || chosen[0] == '\0')) {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
}

std::filesystem::path singleInstanceSocketPath(const std::filesystem::path& runtimeDirectory) {
    // For example, /run/user/1000 gives /run/user/1000/<bundle id>.instance; the same path serves
    // askRunningInstance and listenForLaterStarts.
    return runtimeDirectory / (std::string(Brand::appBundleID()) + ".instance");
}

int runApplication(const AppConfiguration& configuration) {
    const auto instancePath = singleInstanceSocketPath(configuration.runtimeDirectory);
    // A second start hands over to the running instance and exits before making any logger, bus
    // connection or window.
    if (askRunningInstance(instancePath)) {
        return EXIT_SUCCESS;
    }
    // The application lives in the status item, so closing its last window must not end it.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    auto logger = std::make_shared<JournalLogger>(std::string(Brand::appBundleID()),
                                                  configuration.logsToStandardError
                                                      ? LogDestination::standardError
                                                      : LogDestination::journal);
    BusConnections buses(configuration.sessionBusAddress, configuration.systemBusAddress);
    const QDBusConnection& sessionBus = buses.session;
    const QDBusConnection& systemBus = buses.system;
    // A missing bus is logged but not fatal: the services built on it are still constructed.
    if (!sessionBus.isConnected()) {
        logger->log(LogLevel::error, kCategory, "No session bus: inhibitions are unavailable");
    }
    if (!systemBus.isConnected()) {
        logger->log(LogLevel::error, kCategory, "No system bus: logind and UPower are unavailable");
    }

    auto power = std::make_shared<UPowerPowerSource>(systemBus);
    auto thermal =
        std::make_shared<SysfsThermalSensor>(configuration.sysfsRoot / "class" / "thermal");
    // The thermal sensor starts before the model that is given it is built.
    thermal->start();
    auto model = AppModel::live(liveConfiguration(configuration, logger, power, thermal));
    QtMainLoop loop;
    // The relay tool is put in place and the connections read before the agent socket starts
    // delivering events.
    model->agentIntegration().prepare();

    // Declared before the server, so it is destroyed after it and removes the socket file only
    // once nothing listens on it.
    const SocketFileRemoval agentSocketRemoval(configuration.agentSocketPath);
    // Events arrive on the main loop, where they are recorded into the model's agents.
    AgentSocketServer agentServer(
        configuration.agentSocketPath.string(), loop,
        [&model](const AgentEvent& event) { model->agents().record(event); }, model->clock(),
        *logger);
    agentServer.start();

    UPowerLidMonitor lid(systemBus, DrmDisplays(configuration.sysfsRoot / "class" / "drm"));
    // The coordinator learns whether the lid is closed with no external display attached.
    lid.setOnChange([&model](bool closedWithoutExternalDisplay) {
        model->coordinator().updateLid(closedWithoutExternalDisplay);
    });
    const InhibitorIdentity sleepIdentity{
        .appName = QString::fromStdString(std::string(Brand::appName())),
        .reason = QStringLiteral("Ending the session before sleep"),
    };
    // Before sleep, an active session is ended with the systemSleep reason; an idle one is left
    // alone.
    LogindSleepWatcher sleepWatcher(systemBus, sleepIdentity.appName, sleepIdentity.reason, *logger,
                                    [&model] {
                                        if (model->isActive()) {
                                            model->coordinator().stop(EndReason::systemSleep());
                                        }
                                    });

    // Each user of a countdown gets its own timer: this one for the display, and alarmTimer for
    // the heat alarm.
    BoottimeTimer displayTimer(loop, *logger);
    DesktopDisplayPower display(sessionBus);
    const InhibitorIdentity identity{
        .appName = QString::fromStdString(std::string(Brand::appName())),
        .reason = QString::fromStdString(powerAssertionName(Brand::appName())),
    };
    auto inhibitors = desktopInhibitors(sessionBus, systemBus, identity);
    PowerAssertionController assertions(
        PowerAssertionController::Parts{
            .idleSuspend = std::move(inhibitors.idleSuspend),
            .logindIdleSleep = std::move(inhibitors.logindIdleSleep),
            .displayIdle = std::move(inhibitors.displayIdle),
        },
        display, displayTimer, [&lid] { return lid.isLidClosed(); }, *logger);
    // Its task applies the coordinator's requirements to the assertions. It is held by pointer so
    // that quit can cancel it before releasing them.
    auto assertionLoop = std::make_unique<ObservationLoop>(
        loop, [&model, &assertions] { assertions.apply(model->coordinator().requirements()); });

    // When the forced end action's countdown runs out, performEndAction picks shutdown or sleep.
    model->forcedEndAction().setPerform(
        [&model](AgentEndAction action) { performEndAction(*model, action); });
    BoottimeTimer alarmTimer(loop, *logger);
    CanberraSoundPlayer soundPlayer;
    const auto modelEvents = std::make_shared<ModelEvents>(*model);
    const auto eventHandler = SessionEventHandler::create(
        std::make_shared<SessionNotifier>(
            std::make_unique<FreedesktopNotifier>(sessionBus, identity.appName),
            [](Date date) { return shortTimeOfDay(date); }, std::string(Brand::appName())),
        std::make_unique<HeatAlarm>(loop, alarmTimer, soundPlayer), modelEvents);

    UserDefaultsShortcutStore shortcutStore(model->store().defaults());
    // Stays null without a display, and GlobalShortcut is then given no keyboard.
    std::shared_ptr<GlobalShortcutKeyboard> keyboard;
    // Without a display the shortcut has no keyboard; the connection has said why in the log.
    if (auto connected = XcbGlobalShortcutKeyboard::connect(loop, loop, *logger)) {
        keyboard = std::move(*connected);
    }
    GlobalShortcut shortcut(keyboard, shortcutStore, *logger);
    shortcut.setOnKeyUp([&model] { model->toggleSession(); });

    // quit can come from a signal, the session manager or the status item's menu; the flag lets
    // only the first call act.
    bool quitting = false;
    const auto quit = [&] {
        if (quitting) {
            return;
        }
        quitting = true;
        logger->log(LogLevel::info, kCategory, "Quitting");
        // Order: the active session is stopped with appTerminated, the assertion loop is
        // cancelled, every assertion is released, and then the event loop is asked to end.
        if (model->isActive()) {
            model->coordinator().stop(EndReason::appTerminated());
        }
        assertionLoop->cancel();
        assertions.releaseAll();
        QGuiApplication::quit();
    };
    TerminationSignals terminationSignals(quit);
    // The session manager's request to save data at logout ends the application through the same
    // path.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                     [&quit](QSessionManager&) { quit(); });

    // One engine for every window, made when the first one opens.
    std::unique_ptr<QQmlApplicationEngine> engine;
    const std::function<QQmlEngine&()> engineProvider = [&engine]() -> QQmlEngine& {
        if (engine == nullptr) {
            engine = std::make_unique<QQmlApplicationEngine>();
        }
        return *engine;
    };
    auto windows = createWindows(*model, engineProvider, quit);
    // The model and later starts both open the panel through the same Windows member.
    model->setShowPanel([&windows] { windows->openPanel(); });
    // Listening starts only once the windows exist, so a later start always finds a panel to open.
    auto instanceServer = listenForLaterStarts(
        instancePath, [&windows] { windows->openPanel(); }, *logger);

    const int status = QGuiApplication::exec();
    // Teardown order: the instance server goes first so that no later start reaches the windows,
    // then the windows, then the engine they were built with. The remaining locals follow in
    // reverse order of declaration.
    instanceServer.reset();
    windows.reset();
    engine.reset();
    return status;
}

} // namespace tarnel
