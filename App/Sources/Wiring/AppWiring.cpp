// The start-up steps in the order the services rely on, and the one quit path.
#include "Wiring/AppWiring.h"

#include "Agents/AgentSocketServer.h"
#include "Brand.h"
#include "DesignSystem/DesignSystemQml.h"
#include "DesignSystem/DesktopAppearance.h"
#include "General/Shortcut/GlobalShortcut.h"
#include "General/Shortcut/UserDefaultsShortcutStore.h"
#include "General/Shortcut/XcbGlobalShortcutKeyboard.h"
#include "Logging/JournalLogger.h"
#include "MenuBar/StatusItem.h"
#include "Model/AppModel.h"
#include "Observation/ObservationLoop.h"
#include "Onboarding/FirstRunWindowController.h"
#include "Panel/PanelController.h"
#include "Panel/Adapters/QLocaleShortTime.h"
#include "Scheduling/SystemClock.h"
#include "Settings/SettingsPagesAdapter.h"
#include "Settings/SettingsWindowController.h"
#include "System/Assertions/DBusInhibitor.h"
#include "System/Assertions/DesktopDisplayPower.h"
#include "System/Assertions/PowerAssertionController.h"
#include "System/ClosedLid/ClosedLidController.h"
#include "System/ClosedLid/ClosedLidLive.h"
#include "System/ClosedLid/ClosedLidSessionLink.h"
#include "System/Loop/QtMainLoop.h"
#include "System/Monitors/LogindSleepWatcher.h"
#include "System/Monitors/SysfsThermalSensor.h"
#include "System/Monitors/UPowerLidMonitor.h"
#include "System/Monitors/UPowerPowerSource.h"
#include "System/Notifications/CanberraSoundPlayer.h"
#include "System/Notifications/FreedesktopNotifier.h"
#include "System/Notifications/HeatAlarm.h"
#include "System/Notifications/SessionEventHandler.h"
#include "System/Notifications/SessionNotifier.h"
#include "Timers/BoottimeTimer.h"

#include <QByteArray>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QQmlApplicationEngine>
#include <QSessionManager>
#include <QSocketNotifier>
#include <array>
#include <chrono>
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
constexpr int kBusCallMilliseconds = 5000;
// How long quitting waits for the helper to put the sleep setting back; past it, the helper's own
// lease puts it back once the application stops renewing it.
constexpr Seconds kRestoreBeforeQuitTimeout{2.0};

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
        static int runs = 0;
        ++runs;
        session = connect(sessionAddress, QDBusConnection::SessionBus,
                          QStringLiteral("tarnel-session-%1").arg(runs));
        system = connect(systemAddress, QDBusConnection::SystemBus,
                         QStringLiteral("tarnel-system-%1").arg(runs));
    }
    ~BusConnections() {
        for (const auto& name : names_) {
            QDBusConnection::disconnectFromBus(name);
        }
    }
    BusConnections(const BusConnections&) = delete;
    BusConnections& operator=(const BusConnections&) = delete;

    QDBusConnection session{QString()};
    QDBusConnection system{QString()};

private:
    QDBusConnection connect(const QString& address, QDBusConnection::BusType type,
                            const QString& name) {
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
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_.data()) != 0) {
            return;
        }
        writeFd = fds_[0];
        notifier_ = std::make_unique<QSocketNotifier>(fds_[1], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            char byte = 0;
            if (::read(fds_[1], &byte, 1) > 0) {
                onSignal_();
            }
        });
        struct sigaction action {};
        action.sa_handler = [](int) {
            const char byte = 1;
            [[maybe_unused]] auto written = ::write(writeFd, &byte, 1);
        };
        ::sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, &previousTerm_);
        ::sigaction(SIGINT, &action, &previousInt_);
    }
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
    if (!socket.waitForConnected(kInstanceConnectMilliseconds)) {
        return false;
    }
    socket.write(kOpenPanelRequest);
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
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        logger.log(LogLevel::error, kCategory,
                   "Écoute des lancements suivants impossible : " +
                       server->errorString().toStdString());
        return server;
    }
    QLocalServer* raw = server.get();
    QObject::connect(raw, &QLocalServer::newConnection, [raw, openPanel = std::move(openPanel)] {
        while (QLocalSocket* socket = raw->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::readyRead, [socket, openPanel] {
                if (socket->readAll().contains('\n')) {
                    openPanel();
                }
            });
            QObject::connect(socket, &QLocalSocket::disconnected, socket,
                             &QLocalSocket::deleteLater);
        }
    });
    return server;
}

// Says in the log when a service the application counts on has no owner on its bus, and what is
// missing without it; the pieces that use it go on without it and pick it up when it starts.
void reportIfMissing(const QDBusConnection& bus, const char* service, const char* consequence,
                     std::shared_ptr<Logger> logger) {
    QDBusMessage question = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    question << QString::fromUtf8(service);
    auto* call = new QDBusPendingCallWatcher(bus.asyncCall(question, kBusCallMilliseconds), qApp);
    QObject::connect(
        call, &QDBusPendingCallWatcher::finished,
        [service, consequence, logger = std::move(logger)](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            const QDBusPendingReply<bool> reply = *done;
            if (reply.isError() || !reply.value()) {
                logger->log(LogLevel::error, kCategory,
                            std::string("Service absent (") + service + ") : " + consequence);
            }
        });
}

void reportMissingServices(const QDBusConnection& sessionBus, const QDBusConnection& systemBus,
                           const std::shared_ptr<Logger>& logger) {
    reportIfMissing(sessionBus, "org.kde.StatusNotifierWatcher",
                    "pas de zone de notification, l'icône attend qu'elle démarre", logger);
    reportIfMissing(sessionBus, "org.freedesktop.Notifications", "notifications non affichées",
                    logger);
    reportIfMissing(systemBus, "org.freedesktop.login1",
                    "ni verrou de veille ni mise en veille par logind", logger);
    reportIfMissing(systemBus, "org.freedesktop.UPower",
                    "état de l'alimentation et du capot inconnu", logger);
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

// The closed-lid controller as the model, the views and the event handler see it.
class ClosedLidLink final : public ClosedLidControlling, public ClosedLidRestoreHolding {
public:
    explicit ClosedLidLink(std::shared_ptr<ClosedLidController> controller)
        : controller_(std::move(controller)) {}

    void install() override { controller_->install(); }
    void refreshStatus() override { controller_->refreshStatus(); }
    void retry() override { controller_->retry(); }
    void openLoginItemsSettings() override { controller_->openLoginItemsSettings(); }
    bool isHelperReady() const override { return controller_->isHelperReady(); }
    void sleepNow() override { controller_->sleepNow(); }
    void shutDown() override { controller_->shutDown(); }
    void restoreBeforeQuit(Seconds timeout) override {
        controller_->restoreBeforeQuit(
            std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeout));
    }
    void holdRestore(Seconds duration) override { controller_->holdRestore(duration); }

private:
    std::shared_ptr<ClosedLidController> controller_;
};

// The helper's buses default to the system bus the application was given.
ClosedLidConfiguration closedLidConfiguration(const AppConfiguration& configuration) {
    ClosedLidConfiguration closedLid = configuration.closedLid;
    const std::string systemBus = configuration.systemBusAddress.toStdString();
    for (std::string* bus : {&closedLid.systemdBus, &closedLid.logindBus, &closedLid.upowerBus}) {
        if (bus->empty()) {
            *bus = systemBus;
        }
    }
    return closedLid;
}

// The agents' chosen end action once its countdown ran out; the controller falls back to sleeping
// when the helper cannot shut the computer down.
void performEndAction(const std::weak_ptr<ClosedLidLink>& link, AgentEndAction action) {
    const auto closedLid = link.lock();
    if (action == AgentEndAction::letSleep || closedLid == nullptr) {
        return;
    }
    if (action == AgentEndAction::shutDown) {
        closedLid->shutDown();
    } else {
        closedLid->sleepNow();
    }
}

// GNOME Shell's top bar is dark whatever the scheme; elsewhere the tray follows the scheme.
bool trayIsDark(bool schemeIsDark) {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return schemeIsDark || (desktop != nullptr &&
                            std::string_view(desktop).find("GNOME") != std::string_view::npos);
}

AppModel::LiveConfiguration liveConfiguration(const AppConfiguration& configuration,
                                              std::shared_ptr<Logger> logger,
                                              std::shared_ptr<PowerSourceMonitoring> power,
                                              std::shared_ptr<ThermalMonitoring> thermal) {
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

// `shortcut` may be null and must outlive the windows.
std::unique_ptr<Windows> createWindows(AppModel& model, const std::function<QQmlEngine&()>& engine,
                                       GlobalShortcut* shortcut,
                                       const std::function<void()>& quit) {
    // The status item's menu names the application ("Quit Tarnel").
    const std::string_view name = Brand::appName();
    QCoreApplication::setApplicationName(
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    auto windows = std::make_unique<Windows>();
    Windows& shown = *windows;
    shown.panel = std::make_unique<PanelController>(model, engine, shown.clock);
    shown.settings = std::make_unique<SettingsWindowController>(model, engine, shortcut);
    shown.statusItem = std::make_unique<StatusItem>(
        model,
        StatusItem::Callbacks{
            .onActivate =
                [&shown](QPoint anchor, bool hasAnchor) {
                    shown.panel->toggle(hasAnchor ? std::optional<QPoint>(anchor) : std::nullopt);
                },
            .onShowSettings = [&model] { model.openSettings(std::nullopt); },
            .onQuit = quit,
        });
    model.setShowSettings([&shown](std::optional<SettingsTab> tab) {
        shown.panel->hide();
        if (tab) {
            shown.settings->show(*tab);
        } else {
            shown.settings->show();
        }
    });
    shown.openPanel = [&shown] {
        if (!shown.panel->isVisible()) {
            shown.panel->show();
        }
    };
    return windows;
}

} // namespace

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
        .closedLid = ClosedLidConfiguration::forIdentity(Brand::current()),
        .logsToStandardError = false,
    };
}

void preferX11Platform() {
    const char* display = std::getenv("DISPLAY");
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (display != nullptr && display[0] != '\0' && (chosen == nullptr || chosen[0] == '\0')) {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
}

std::filesystem::path singleInstanceSocketPath(const std::filesystem::path& runtimeDirectory) {
    return runtimeDirectory / (std::string(Brand::appBundleID()) + ".instance");
}

int runApplication(const AppConfiguration& configuration,
                   const std::function<void(AppModel&)>& onStarted) {
    const auto instancePath = singleInstanceSocketPath(configuration.runtimeDirectory);
    if (askRunningInstance(instancePath)) {
        return EXIT_SUCCESS;
    }
    QGuiApplication::setQuitOnLastWindowClosed(false);

    auto logger = std::make_shared<JournalLogger>(std::string(Brand::appBundleID()),
                                                  configuration.logsToStandardError
                                                      ? LogDestination::standardError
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
    thermal->start();
    auto model = AppModel::live(liveConfiguration(configuration, logger, power, thermal));

    const auto closedLid = std::make_shared<ClosedLidLink>(makeClosedLidController(
        closedLidConfiguration(configuration),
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

    BoottimeTimer alarmTimer(loop, *logger);
    CanberraSoundPlayer soundPlayer(*logger);
    const QString appName = QString::fromStdString(std::string(Brand::appName()));
    const auto notifier = std::make_shared<SessionNotifier>(
        std::make_unique<FreedesktopNotifier>(
            sessionBus, appName, QString::fromStdString(std::string(Brand::appBundleID()))),
        [shortTime = QLocaleShortTime()](Date date) { return shortTime.shortTime(date); },
        std::string(Brand::appName()));
    const auto modelEvents = std::make_shared<ModelEvents>(*model);
    const auto eventHandler = SessionEventHandler::create(
        notifier, std::make_unique<HeatAlarm>(loop, alarmTimer, soundPlayer), modelEvents,
        closedLid);

    model->updates().setOnUpdateFound(
        [notifier](const std::string& version) { notifier->postUpdateAvailable(version); });
    model->updates().setOnUpdateSeen([notifier] { notifier->clearUpdateAvailable(); });
    // A tray application has no window to bring forward; the check shows what it found.
    notifier->setOnOpenUpdate([&model] { model->updates().checkNow(); });

    LogindSleepWatcher sleepWatcher(
        systemBus, appName, QStringLiteral("Ending the session before sleep"), *logger, [&model] {
            if (model->isActive()) {
                model->coordinator().stop(EndReason::systemSleep());
            }
        });

    UPowerLidMonitor lid(systemBus, DrmDisplays(configuration.sysfsRoot / "class" / "drm"));
    model->coordinator().updateLid(lid.isClosedWithoutExternalDisplay());
    lid.setOnChange([&model](bool closedWithoutExternalDisplay) {
        model->coordinator().updateLid(closedWithoutExternalDisplay);
    });

    BoottimeTimer displayTimer(loop, *logger);
    DesktopDisplayPower display(sessionBus);
    const InhibitorIdentity identity{
        .appName = appName,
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
    auto assertionLoop = std::make_unique<ObservationLoop>(
        loop, [&model, &assertions] { assertions.apply(model->coordinator().requirements()); });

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
        assertionLoop->cancel();
        assertions.releaseAll();
        QGuiApplication::quit();
    };
    TerminationSignals terminationSignals(quit);
    // The connection ends with this run, so a later logout never reaches a quit that is gone.
    const QObject sessionEnd;
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &sessionEnd,
                     [&quit](QSessionManager&) { quit(); });

    // One engine for every window, made when the first one opens, drawn in the desktop's scheme
    // and motion setting.
    DesktopAppearance appearance(sessionBus);
    std::unique_ptr<QQmlApplicationEngine> engine;
    const std::function<QQmlEngine&()> engineProvider = [&engine, &appearance]() -> QQmlEngine& {
        if (engine == nullptr) {
            engine = std::make_unique<QQmlApplicationEngine>();
            followDesktopAppearance(appearance, *designSystemOf(*engine));
        }
        return *engine;
    };
    auto windows = createWindows(*model, engineProvider, &shortcut, quit);
    model->setShowPanel([&windows] { windows->openPanel(); });
    const auto followTray = [&windows, &appearance] {
        windows->statusItem->setDarkAppearance(trayIsDark(appearance.isDark()));
    };
    followTray();
    QObject::connect(&appearance, &DesktopAppearance::changed, &appearance, followTray);
    FirstRunWindowController firstRun(*model, engineProvider, [&windows] { windows->openPanel(); });
    firstRun.showIfNeeded();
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
    engine.reset();
    return status;
}

} // namespace tarnel
