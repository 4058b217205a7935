// Where the closed-lid controller finds the helper and the system services: the helper's socket,
// the buses of systemd, logind and UPower, the programs of the registration fallback, and which
// executable the helper accepts. The application builds it from its identity; tests point every
// entry at what they started themselves.
#pragma once

#include "Brand.h"
#include "Time/Date.h"

#include <string>
#include <sys/types.h>

namespace tarnel {

struct ClosedLidConfiguration {
    std::string socketPath;
    // The socket's owner the application trusts: root for the installed helper, which the kernel
    // vouches for through SO_PEERCRED, so a user's process at the path is never taken for it.
    uid_t helperUid = 0;
    std::string unitName;
    // A D-Bus address, or empty for the system bus.
    std::string systemdBus;
    std::string logindBus;
    std::string upowerBus;
    std::string pkexecPath = "/usr/bin/pkexec";
    std::string systemctlPath = "/usr/bin/systemctl";
    // The helper serves only this executable; a different running one is an unsigned build.
    std::string installedExecutable;
    std::string runningExecutable;
    // How long one helper or bus call may stay unanswered before it counts as failed.
    Seconds callTimeout{5.0};
    // How long the administrator has to answer the registration's password prompt.
    Seconds approvalTimeout{300.0};

    static ClosedLidConfiguration forIdentity(const BrandIdentity& identity);
    // Whether the running executable is the installed one: same file, found through its path.
    bool isInstalledBuild() const;
};

// The executable of this process, or empty when it cannot be read.
std::string currentExecutablePath();

} // namespace tarnel
