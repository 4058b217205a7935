/*
 * Takes a logind block inhibitor over the system bus and keeps its own copy of the returned
 * descriptor; a non-negative fd_ is the held state, and closing it drops the lock.
 */
#include "LogindSleepInhibitor.h"

#include "SystemBus.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace tarnel {

namespace {
constexpr const char* kWhat = "sleep:handle-lid-switch";
constexpr const char* kWhy = "Closed-lid session in progress";
constexpr const char* kMode = "block";
} // namespace

LogindSleepInhibitor::LogindSleepInhibitor(std::string busAddress, std::string who)
    : busAddress_(std::move(busAddress)), who_(std::move(who)) {}

LogindSleepInhibitor::~LogindSleepInhibitor() {
    release();
}

ClosedLidResult<void> LogindSleepInhibitor::writeSleepDisabled(bool disabled) {
    if (!disabled) {
        release();
        return {};
    }
    // An already held lock counts as success, so repeated calls never stack a second inhibitor.
    return forEngine(isHeld() ? HelperResult<void>{} : acquire());
}

HelperResult<void> LogindSleepInhibitor::acquire() {
    auto bus = openSystemBus(busAddress_);
    if (!bus) {
        return std::unexpected(bus.error());
    }
    sd_bus_message* raw = nullptr;
    int r = sd_bus_message_new_method_call(bus->get(), &raw, kLogindService, kLogindPath,
                                           kLogindManager, "Inhibit");
    BusMessagePointer call{raw};
    if (r >= 0) {
        r = sd_bus_message_append(raw, "ssss", kWhat, who_.c_str(), kWhy, kMode);
    }
    if (r < 0) {
        return std::unexpected(busError("Inhibit", r));
    }
    auto reply = callBus(bus->get(), raw);
    if (!reply) {
        return std::unexpected(reply.error());
    }
    int fd = -1;
    // The descriptor read with h still belongs to the reply and closes with it.
    if (r = sd_bus_message_read(reply->get(), "h", &fd); r < 0) {
        return std::unexpected(busError("Inhibit", r));
    }
    // The reply owns its descriptor; ours must outlive it and the bus connection.
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    // The copy is numbered at least 3, so never a standard stream, and closes on exec; fd_ changes
    // only on success, so a failed acquire leaves the lock unheld.
    if (held < 0) {
        return std::unexpected(busError("Inhibit", -errno));
    }
    fd_ = held;
    return {};
}

void LogindSleepInhibitor::release() {
    if (fd_ >= 0) {
        ::close(fd_);
        // Reset so that a second release, or the destructor after restore, does not close a number
        // reused since.
        fd_ = -1;
    }
}

} // namespace tarnel
