#include "System/ClosedLid/ClosedLidConfiguration.h"

#include <filesystem>
#include <system_error>

namespace tarnel {

namespace {
constexpr const char* kSocketFolder = "/run/";
constexpr const char* kSocketSuffix = ".sock";
constexpr const char* kUnitSuffix = ".socket";
} // namespace

ClosedLidConfiguration ClosedLidConfiguration::forIdentity(const BrandIdentity& identity) {
    ClosedLidConfiguration configuration;
    const std::string bundleID{identity.helperBundleID()};
    configuration.socketPath = kSocketFolder + bundleID + kSocketSuffix;
    configuration.unitName = bundleID + kUnitSuffix;
    configuration.installedExecutable = std::string{identity.appExecutable()};
    configuration.runningExecutable = currentExecutablePath();
    return configuration;
}

bool ClosedLidConfiguration::isInstalledBuild() const {
    if (runningExecutable.empty() || installedExecutable.empty()) {
        return false;
    }
    // The helper compares the resolved /proc/<pid>/exe with the installed path; a symbolic link
    // or a copy elsewhere is refused there, so it is an unsigned build here too.
    std::error_code error;
    return std::filesystem::equivalent(runningExecutable, installedExecutable, error) &&
           runningExecutable == installedExecutable;
}

std::string currentExecutablePath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string{} : path.string();
}

} // namespace tarnel
