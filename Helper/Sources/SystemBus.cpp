/*
 * Opens a private sd-bus connection to a given address and makes blocking method calls on it,
 * turning sd-bus's negative errno returns into HelperError values.
 */
#include "SystemBus.h"

#include <cstring>
#include <systemd/sd-bus.h>

namespace tarnel {

void BusDeleter::operator()(sd_bus* bus) const {
    // Sends any queued outgoing messages before closing and dropping the connection.
    sd_bus_flush_close_unref(bus);
}
void BusMessageDeleter::operator()(sd_bus_message* message) const {
    sd_bus_message_unref(message);
}

HelperError busError(const char* what, int negativeErrno) {
    // sd-bus returns -errno; negating gives the positive code that strerror expects.
    return HelperError{HelperErrorKind::busFailed, -negativeErrno, what,
                       std::strerror(-negativeErrno)};
}

HelperResult<BusPointer> openSystemBus(const std::string& address) {
    sd_bus* raw = nullptr;
    if (int r = sd_bus_new(&raw); r < 0) {
        return std::unexpected(busError("sd_bus_new", r));
    }
    BusPointer bus{raw};
    int r = sd_bus_set_address(raw, address.c_str());
    // Each step runs only if the ones before succeeded; fd negotiation lets a reply carry a Unix
    // descriptor such as logind's inhibitor.
    if (r >= 0) {
        r = sd_bus_set_bus_client(raw, 1);
    }
    if (r >= 0) {
        r = sd_bus_negotiate_fds(raw, 1);
    }
    if (r >= 0) {
        r = sd_bus_set_method_call_timeout(
            raw, std::chrono::duration_cast<std::chrono::microseconds>(kBusCallTimeout).count());
    }
    if (r >= 0) {
        r = sd_bus_start(raw);
    }
    if (r < 0) {
        return std::unexpected(busError("system bus", r));
    }
    return bus;
}

HelperResult<BusMessagePointer> callBus(sd_bus* bus, sd_bus_message* call) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // A timeout of 0 uses the connection's default, the method-call timeout set at open.
    const int r = sd_bus_call(bus, call, 0, &error, &reply);
    if (r < 0) {
        HelperError failure = busError("D-Bus", r);
        // When the peer answered with a D-Bus error, its name and message replace the subject and
        // detail set from busError.
        if (sd_bus_error_is_set(&error)) {
            failure.subject = error.name;
            failure.detail = error.message != nullptr ? error.message : "";
        }
        sd_bus_error_free(&error);
        return std::unexpected(std::move(failure));
    }
    return BusMessagePointer{reply};
}

} // namespace tarnel
