// A short-lived connection to the system bus at a fixed address, for one logind or polkit call.
// Each call opens its own: nothing of a restarted bus service can go stale in between.
#pragma once

#include "HelperError.h"

#include <chrono>
#include <memory>
#include <string>

struct sd_bus;
struct sd_bus_message;

namespace tarnel {

// How long any bus call may keep the helper waiting: well inside a lease, so a stuck service
// cannot hold back the lease checks for long.
inline constexpr std::chrono::seconds kBusCallTimeout{5};

struct BusDeleter {
    void operator()(sd_bus* bus) const;
};
struct BusMessageDeleter {
    void operator()(sd_bus_message* message) const;
};
using BusPointer = std::unique_ptr<sd_bus, BusDeleter>;
using BusMessagePointer = std::unique_ptr<sd_bus_message, BusMessageDeleter>;

// The address is given, never taken from the environment: the helper runs as root.
HelperResult<BusPointer> openSystemBus(const std::string& address);

// Sends a prepared call and waits (at most kBusCallTimeout) for its reply.
HelperResult<BusMessagePointer> callBus(sd_bus* bus, sd_bus_message* call);

// A bus error from a negative errno of sd-bus.
HelperError busError(const char* what, int negativeErrno);

inline constexpr const char* kLogindService = "org.freedesktop.login1";
inline constexpr const char* kLogindPath = "/org/freedesktop/login1";
inline constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";

} // namespace tarnel
