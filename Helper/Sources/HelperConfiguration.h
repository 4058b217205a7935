// Everything the helper's wiring needs to know about its surroundings. The installed helper uses
// only installedConfiguration(), built from its compiled-in identity: it runs as root and takes
// nothing from its environment or its arguments. Test builds fill in their own.
#pragma once

#include "ClosedLid/ClosedLidLease.h"
#include "ClosedLid/LeaseClock.h"
#include "HelperRuntime.h"
#include "HelperServer.h"
#include "Logging/JournalLogger.h"
#include "PeerVerifier.h"

#include <string>

namespace tarnel {

struct HelperConfiguration {
    std::string statePath;
    std::string busAddress;
    std::string shutdownTool;
    // The journal's SYSLOG_IDENTIFIER and the inhibitor's holder name in logind's list.
    std::string logIdentifier;
    std::string inhibitorWho;
    LogDestination logDestination = LogDestination::journal;
    PeerPolicy peerPolicy;
    LeaseDuration leaseTimeout = ClosedLidLease<LeaseInstant>::defaultTimeout;
    LeaseDuration idleLimit = HelperRuntime::defaultIdleLimit;
    HelperServerLimits serverLimits;
};

HelperConfiguration installedConfiguration();

// Builds the helper from `configuration` and serves the socket that systemd passed in; returns
// the process's exit status.
int runHelper(const HelperConfiguration& configuration);

} // namespace tarnel
