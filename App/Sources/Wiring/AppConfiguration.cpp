// The running application's configuration: its identity, the user's folders as the desktop defines
// them, its own path, and the build's update feed.
#include "Wiring/AppConfiguration.h"

#include "Brand.h"
#include "Users/UserFolders.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <system_error>

namespace tarnel {

namespace {

// Relative values are invalid in the XDG variables and ignored.
std::filesystem::path environmentFolder(const char* name, const std::filesystem::path& fallback) {
    // Only an absolute path counts: an unset, empty or relative value, such as
    // XDG_CONFIG_HOME=cfg, falls back, so home / ".config" is used.
    if (const char* value = std::getenv(name); value != nullptr && value[0] == '/') {
        return value;
    }
    return fallback;
}

std::filesystem::path runningExecutable() {
    std::error_code error;
    // On Linux /proc/self/exe links to this process's executable; if the link cannot be read the
    // path is left empty rather than failing start-up.
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : path;
}

} // namespace

// Both bus addresses stay empty, meaning the desktop's own. startedFromLauncher is not set here
// and keeps its default, false.
AppConfiguration AppConfiguration::fromEnvironment() {
    const std::filesystem::path home = homeFolder();
    return AppConfiguration{
        .home = home,
        .configHome = environmentFolder("XDG_CONFIG_HOME", home / ".config"),
        .supportDirectory = Brand::applicationSupportDirectory(),
        .agentSocketPath = Brand::agentSocketPath(),
        .runtimeDirectory =
            environmentFolder("XDG_RUNTIME_DIR", std::filesystem::temp_directory_path()),
        .executable = runningExecutable(),
        .sysfsRoot = "/sys",
        .sessionBusAddress = {},
        .systemBusAddress = {},
        .closedLid = ClosedLidConfiguration::forIdentity(Brand::current()),
        .logsToStandardError = false,
        .updateFeed = TARNEL_UPDATE_FEED,
        .appVersion = TARNEL_APP_VERSION,
        .appName = std::string(Brand::appName()),
        .appBundleID = std::string(Brand::appBundleID()),
        .relayToolName = std::string(Brand::agentCLIName()),
    };
}

ClosedLidConfiguration AppConfiguration::closedLidOnSystemBus() const {
    ClosedLidConfiguration configured = closedLid;
    // Only an empty bus takes the system bus address; one already set is kept. If systemBusAddress
    // is empty too, the bus stays empty.
    for (std::string* bus :
         {&configured.systemdBus, &configured.logindBus, &configured.upowerBus}) {
        if (bus->empty()) {
            *bus = systemBusAddress.toStdString();
        }
    }
    return configured;
}

bool isLauncherStart(int argc, const char* const* argv) {
    // A negative argc counts as no arguments, so the span is empty and the answer is false. Null
    // entries are skipped. The match is exact, so "--from-launcher=1" does not count.
    return std::ranges::any_of(
        std::span(argv, static_cast<std::size_t>(std::max(argc, 0))),
        [](const char* argument) { return argument != nullptr && argument == kLauncherArgument; });
}

} // namespace tarnel
