// com.vornstead.helper-test: the helper's own code, configured by the tests through its
// environment for temporary paths, a private bus, short times and the test client. Never
// installed.
#include "HelperConfiguration.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// An unset variable becomes an empty string, and that empty value is stored in the configuration
// as is.
std::string required(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Unset uses the fallback. A value is read with std::atoll, so text that is not a number gives 0
// ms.
tarnel::LeaseDuration milliseconds(const char* name, tarnel::LeaseDuration fallback) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return fallback;
    }
    return std::chrono::milliseconds{std::atoll(value)};
}

} // namespace

int main() {
    using namespace tarnel;
    // Starts from the installed configuration and replaces only what the tests must control:
    // paths, bus, tools, log destination and timings.
    HelperConfiguration configuration = installedConfiguration();
    configuration.statePath = required("TARNEL_HELPER_TEST_STATE");
    configuration.busAddress = required("TARNEL_HELPER_TEST_BUS");
    configuration.shutdownTool = required("TARNEL_HELPER_TEST_SHUTDOWN_TOOL");
    configuration.logDestination = LogDestination::standardError;
    configuration.peerPolicy.expectedExecutable = required("TARNEL_HELPER_TEST_CLIENT");
    // The current user is the trusted owner, so a client run by the test user matches the peer
    // policy.
    configuration.peerPolicy.trustedOwner = ::getuid();
    configuration.leaseTimeout =
        milliseconds("TARNEL_HELPER_TEST_LEASE_MS", configuration.leaseTimeout);
    configuration.idleLimit = milliseconds("TARNEL_HELPER_TEST_IDLE_MS", configuration.idleLimit);
    configuration.serverLimits.tickInterval =
        milliseconds("TARNEL_HELPER_TEST_TICK_MS", configuration.serverLimits.tickInterval);
    return runHelper(configuration);
}
