#include "Brand.h"

#include "UserFolders.h"

namespace tarnel {
namespace {

constexpr std::string_view kAgentSocketFileName = "agent.sock";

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
    std::string folder = dataHomeFolder();
    if (folder != "/") {
        folder += '/';
    }
    folder += name;
    folder += '/';
    return folder;
}

std::string BrandIdentity::agentSocketPath() const {
    return applicationSupportDirectory() + std::string{kAgentSocketFileName};
}

std::string_view BrandIdentity::helperMachServiceName() const noexcept {
    return helperBundleID();
}

std::string BrandIdentity::codeSigningRequirement(std::string_view identifier) const {
    std::string requirement = "identifier \"";
    requirement += identifier;
    requirement += "\" and anchor apple generic and certificate leaf[subject.OU] = \"";
    requirement += teamID();
    requirement += '"';
    return requirement;
}

} // namespace tarnel
