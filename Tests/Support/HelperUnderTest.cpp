/*
 * Builds the test helper's environment from the settings and gives it, with the helper's test
 * executable, to a socket activator that starts a helper at the first connection to the socket.
 * The four paths are always set. Each of the three durations is set only when present, so an
 * absent one leaves the helper its own value.
 */
#include "HelperUnderTest.h"

namespace tarnel::test {

namespace {

std::vector<std::string> environmentOf(const HelperUnderTestSettings& settings) {
    std::vector<std::string> environment{
        "TARNEL_HELPER_TEST_STATE=" + settings.statePath,
        "TARNEL_HELPER_TEST_BUS=" + settings.busAddress,
        "TARNEL_HELPER_TEST_SHUTDOWN_TOOL=" + settings.shutdownTool,
        "TARNEL_HELPER_TEST_CLIENT=" + settings.expectedClient,
    };
    const auto add = [&environment](const char* name,
                                    const std::optional<std::chrono::milliseconds>& value) {
        if (value) {
            // The value is a whole count of milliseconds: a lease of 1500 ms gives
            // "TARNEL_HELPER_TEST_LEASE_MS=1500".
            environment.push_back(std::string(name) + "=" + std::to_string(value->count()));
        }
    };
    add("TARNEL_HELPER_TEST_LEASE_MS", settings.lease);
    add("TARNEL_HELPER_TEST_IDLE_MS", settings.idleLimit);
    add("TARNEL_HELPER_TEST_TICK_MS", settings.tick);
    return environment;
}

} // namespace

HelperUnderTest::HelperUnderTest(const HelperUnderTestSettings& settings)
    : activator_(settings.socketPath, {TARNEL_HELPER_TEST_EXECUTABLE}, environmentOf(settings),
                 settings.logFile) {}

} // namespace tarnel::test
