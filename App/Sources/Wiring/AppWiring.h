// The application's composition root: builds the live object graph, runs the Qt loop, and takes
// the one quit path (menu, SIGTERM, SIGINT, logout) that ends the session and lets go of every
// inhibition before the process exits.
#pragma once

#include "System/ClosedLid/ClosedLidConfiguration.h"

#include <QDBusConnection>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tarnel {

// Where the application finds its buses, folders and peers; tests point everything at private
// buses and a temporary home.
struct AppConfiguration {
    std::filesystem::path home;
    std::filesystem::path configHome;
    std::filesystem::path supportDirectory;
    std::filesystem::path agentSocketPath;
    // $XDG_RUNTIME_DIR: the single-instance socket lives there.
    std::filesystem::path runtimeDirectory;
    std::filesystem::path executable;
    // "/sys" on a real machine: the thermal zones and the displays are read below it.
    std::filesystem::path sysfsRoot;
    // Names of the buses to connect to; empty means the desktop's own.
    QString sessionBusAddress;
    QString systemBusAddress;
    // The closed-lid helper's socket and the buses of systemd, logind and UPower it is set up
    // through; an empty bus there is the system bus above.
    ClosedLidConfiguration closedLid;
    // Log to standard error rather than the journal.
    bool logsToStandardError = false;

    static AppConfiguration fromEnvironment();
};

// Chooses the X11 platform when an X display is there and the user asked for nothing else; must
// run before the QGuiApplication is made.
void preferX11Platform();

// The path of the socket a second start uses to reach the running instance.
std::filesystem::path singleInstanceSocketPath(const std::filesystem::path& runtimeDirectory);

class AppModel;

// Runs the application on an existing QGuiApplication until it quits; the exit status.
// `onStarted` runs once everything is built and wired, just before the loop; tests drive the model
// through it.
int runApplication(const AppConfiguration& configuration,
                   const std::function<void(AppModel&)>& onStarted = {});

} // namespace tarnel
