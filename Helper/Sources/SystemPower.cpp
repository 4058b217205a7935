/*
 * Asks logind to suspend or power off, opening a new system bus connection for each call. shutDown
 * alone falls back to the configured shutdown tool when the logind call fails; sleepNow has no
 * fallback.
 */
#include "SystemPower.h"

#include "SystemBus.h"
#include "ToolRunner.h"

#include <systemd/sd-bus.h>

namespace tarnel {

SystemPower::SystemPower(std::string busAddress, std::string shutdownTool)
    : busAddress_(std::move(busAddress)), shutdownTool_(std::move(shutdownTool)) {}

HelperResult<void> SystemPower::sleepNow() {
    return callLogind("Suspend");
}

HelperResult<void> SystemPower::shutDown() {
    // When logind fails, its error is dropped; only the tool's result decides what the caller
    // sees.
    if (auto accepted = callLogind("PowerOff"); accepted) {
        return accepted;
    }
    auto ran = runTool(shutdownTool_, {"-h", "now"});
    if (!ran) {
        return std::unexpected(ran.error());
    }
    return {};
}

HelperResult<void> SystemPower::callLogind(const char* method) {
    auto bus = openSystemBus(busAddress_);
    if (!bus) {
        return std::unexpected(bus.error());
    }
    sd_bus_message* raw = nullptr;
    int r = sd_bus_message_new_method_call(bus->get(), &raw, kLogindService, kLogindPath,
                                           kLogindManager, method);
    // The message is owned from here, so it is released on every return below.
    BusMessagePointer call{raw};
    if (r >= 0) {
        // Not interactive: the helper has no one to ask.
        r = sd_bus_message_append(raw, "b", 0);
    }
    if (r < 0) {
        return std::unexpected(busError(method, r));
    }
    // Only whether the call succeeded matters; the reply message is released unread.
    auto reply = callBus(bus->get(), raw);
    if (!reply) {
        return std::unexpected(reply.error());
    }
    return {};
}

} // namespace tarnel
