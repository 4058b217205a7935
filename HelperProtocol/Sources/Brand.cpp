/*
 * Derives the brand's names and paths from one identity table. Each accessor reads its key through
 * requireIdentityText on every call. The support folder and socket paths are built on the
 * data-home folder; the find variants return none when findDataHomeFolder finds no folder.
 */
#include "Brand.h"

#include "Users/UserFolders.h"

namespace tarnel {
namespace {

// Appends the app name and a trailing slash, adding a separator first unless the folder is the
// root. "/home/u/.local/share" with "App" gives "/home/u/.local/share/App/", and "/" gives
// "/App/".
std::string supportFolderIn(std::string folder, std::string_view appName) {
    if (folder != "/") {
        folder += '/';
    }
    folder += appName;
    folder += '/';
    return folder;
}

} // namespace

std::string_view BrandIdentity::appName() const noexcept {
    return requireIdentityText(table_, kBrandAppNameKey);
}

std::string_view BrandIdentity::appBundleID() const noexcept {
    return requireIdentityText(table_, kBrandAppBundleIDKey);
}

std::string_view BrandIdentity::helperBundleID() const noexcept {
    return requireIdentityText(table_, kBrandHelperBundleIDKey);
}

std::string_view BrandIdentity::teamID() const noexcept {
    return requireIdentityText(table_, kBrandTeamIDKey);
}

std::string_view BrandIdentity::agentCLIName() const noexcept {
    return requireIdentityText(table_, kBrandAgentCLINameKey);
}

std::string_view BrandIdentity::appExecutable() const noexcept {
    return requireIdentityText(table_, kBrandAppExecutableKey);
}

std::string_view BrandIdentity::polkitAction() const noexcept {
    return requireIdentityText(table_, kBrandPolkitActionKey);
}

std::string BrandIdentity::applicationSupportDirectory() const {
    const std::string_view name = appName();
    return supportFolderIn(dataHomeFolder(), name);
}

// The support folder already ends in '/', so the file name is appended directly.
std::string BrandIdentity::agentSocketPath() const {
    return applicationSupportDirectory() + std::string{kAgentSocketFileName};
}

std::optional<std::string> BrandIdentity::findApplicationSupportDirectory() const {
    const std::string_view name = appName();
    const std::optional<std::string> dataHome = findDataHomeFolder();
    if (!dataHome) {
        return std::nullopt;
    }
    return supportFolderIn(*dataHome, name);
}

std::optional<std::string> BrandIdentity::findAgentSocketPath() const {
    std::optional<std::string> folder = findApplicationSupportDirectory();
    if (!folder) {
        return std::nullopt;
    }
    return *folder + std::string{kAgentSocketFileName};
}

// The service name is the helper's bundle identifier itself.
std::string_view BrandIdentity::helperMachServiceName() const noexcept {
    return helperBundleID();
}

// With identifier "x" and team T, the result reads: identifier "x" and anchor apple generic and
// certificate leaf[subject.OU] = "T".
std::string BrandIdentity::codeSigningRequirement(std::string_view identifier) const {
    std::string requirement = "identifier \"";
    requirement += identifier;
    requirement += "\" and anchor apple generic and certificate leaf[subject.OU] = \"";
    requirement += teamID();
    requirement += '"';
    return requirement;
}

} // namespace tarnel
