// The build identity of the running deliverable and the names and paths derived from it, so that
// the application, the helper daemon and the relay tool agree on them without writing them into
// code.
#pragma once

#include "IdentityTable.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

inline constexpr std::string_view kBrandAppNameKey = "BrandAppName";
inline constexpr std::string_view kBrandAppBundleIDKey = "BrandAppBundleID";
inline constexpr std::string_view kBrandHelperBundleIDKey = "BrandHelperBundleID";
inline constexpr std::string_view kBrandTeamIDKey = "BrandTeamID";
inline constexpr std::string_view kBrandAgentCLINameKey = "BrandAgentCLIName";
inline constexpr std::string_view kBrandAppExecutableKey = "BrandAppExecutable";
inline constexpr std::string_view kBrandPolkitActionKey = "BrandPolkitAction";

// The agent socket's address is a 104-byte path field with its terminating zero on both ends, so
// both refuse a longer path rather than truncate it into another file's name.
inline constexpr std::size_t kAgentSocketPathLimit = 103;
// The agent socket's file name in the application's support folder.
inline constexpr std::string_view kAgentSocketFileName = "agent.sock";

// The identity held by one table. Every member reads its key afresh, so a missing key stops the
// process only when a member that needs it is first called.
class BrandIdentity {
public:
    explicit constexpr BrandIdentity(IdentityTable table) noexcept : table_(table) {}

    std::string_view appName() const noexcept;
    std::string_view appBundleID() const noexcept;
    std::string_view helperBundleID() const noexcept;
    std::string_view teamID() const noexcept;
    std::string_view agentCLIName() const noexcept;
    // Installed path of the application binary, which the helper demands of its callers.
    std::string_view appExecutable() const noexcept;
    std::string_view polkitAction() const noexcept;

    // $XDG_DATA_HOME/<appName>/ (default ~/.local/share/<appName>/), always ending in '/'. Only
    // named here; whoever uses it creates it.
    std::string applicationSupportDirectory() const;
    std::string agentSocketPath() const;
    // The same, but none instead of stopping the process when no home folder can be found, for
    // a caller that must carry on without one (the relay tool never fails an agent's hook).
    std::optional<std::string> findApplicationSupportDirectory() const;
    std::optional<std::string> findAgentSocketPath() const;
    std::string_view helperMachServiceName() const noexcept;
    std::string codeSigningRequirement(std::string_view identifier) const;

private:
    IdentityTable table_;
};

// The running deliverable's identity, read from the table compiled into it.
namespace Brand {

inline BrandIdentity current() noexcept {
    return BrandIdentity{buildIdentityTable()};
}

inline std::string_view appName() noexcept {
    return current().appName();
}
inline std::string_view appBundleID() noexcept {
    return current().appBundleID();
}
inline std::string_view helperBundleID() noexcept {
    return current().helperBundleID();
}
inline std::string_view teamID() noexcept {
    return current().teamID();
}
inline std::string_view agentCLIName() noexcept {
    return current().agentCLIName();
}
inline std::string_view appExecutable() noexcept {
    return current().appExecutable();
}
inline std::string_view polkitAction() noexcept {
    return current().polkitAction();
}
inline std::string applicationSupportDirectory() {
    return current().applicationSupportDirectory();
}
inline std::string agentSocketPath() {
    return current().agentSocketPath();
}
inline std::optional<std::string> findApplicationSupportDirectory() {
    return current().findApplicationSupportDirectory();
}
inline std::optional<std::string> findAgentSocketPath() {
    return current().findAgentSocketPath();
}
inline std::string_view helperMachServiceName() noexcept {
    return current().helperMachServiceName();
}
inline std::string codeSigningRequirement(std::string_view identifier) {
    return current().codeSigningRequirement(identifier);
}

} // namespace Brand

} // namespace tarnel
