// The live configuration of the running application: its identity, the user's folders as the
// desktop defines them, its own path, and the build's update feed.
#include "Brand.h"
#include "Model/AppModel.h"
#include "Users/UserFolders.h"

#include <cstdlib>
#include <system_error>

namespace tarnel {

namespace {

std::filesystem::path configHomeFolder(const std::filesystem::path& home) {
    // Relative values are invalid there and ignored, as for the data folder.
    if (const char* value = std::getenv("XDG_CONFIG_HOME"); value != nullptr && value[0] == '/') {
        return value;
    }
    return home / ".config";
}

std::filesystem::path runningExecutable() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : path;
}

} // namespace

AppModel::LiveConfiguration AppModel::LiveConfiguration::fromEnvironment() {
    const std::filesystem::path home = homeFolder();
    return LiveConfiguration{
        .home = home,
        .configHome = configHomeFolder(home),
        .supportDirectory = Brand::applicationSupportDirectory(),
        .executable = runningExecutable(),
        .updateFeed = TARNEL_UPDATE_FEED,
        .appVersion = TARNEL_APP_VERSION,
        .appName = std::string(Brand::appName()),
        .appBundleID = std::string(Brand::appBundleID()),
        .relayToolName = std::string(Brand::agentCLIName()),
        .logger = nullptr,
        .power = nullptr,
        .thermal = nullptr,
    };
}

} // namespace tarnel
