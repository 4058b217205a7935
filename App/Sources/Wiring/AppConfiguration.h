// Where the application finds its buses, folders, peers and names: everything the composition root
// builds from. `fromEnvironment()` fills it for the running application; tests point everything at
// private buses and a temporary home.
#pragma once

#include "System/ClosedLid/ClosedLidConfiguration.h"

#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarnel {

struct AppConfiguration {
    std::filesystem::path home;
    // $XDG_CONFIG_HOME: the defaults file and the autostart entry live below it.
    std::filesystem::path configHome;
    // The support folder: the installed relay tool, the socket, the hook records.
    std::filesystem::path supportDirectory;
    std::filesystem::path agentSocketPath;
    // $XDG_RUNTIME_DIR: the single-instance socket lives there.
    std::filesystem::path runtimeDirectory;
    // The running application, written in the autostart entry; the relay tool it ships is found
    // beside it.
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
    // The update feed's address; empty for a build without one.
    std::string updateFeed;
    std::string appVersion;
    // The build identity's names: the defaults file's folder, the windows' titles, the autostart
    // entry's file name, the relay tool's file name.
    std::string appName;
    std::string appBundleID;
    std::string relayToolName;
    // Started by the user from the desktop's launcher (its desktop entry passes
    // kLauncherArgument), rather than at login or from a terminal.
    bool startedFromLauncher = false;

    static AppConfiguration fromEnvironment();

    // `closedLid` with each bus it leaves empty set to the system bus above.
    ClosedLidConfiguration closedLidOnSystemBus() const;
};

inline constexpr std::string_view kLauncherArgument = "--from-launcher";

// Whether the command line carries kLauncherArgument.
bool isLauncherStart(int argc, const char* const* argv);

} // namespace tarnel
