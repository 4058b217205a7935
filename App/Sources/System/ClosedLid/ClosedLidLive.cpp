/*
 * Builds the live controller, connecting it to systemd registration, the socket client, UPower lid
 * presence, a logind sleeper and the loop's executor, timer and logger, with the boot-time clock
 * as continuousNow.
 */
#include "System/ClosedLid/ClosedLidLive.h"

#include "System/ClosedLid/ClosedLidHelperClient.h"
#include "System/ClosedLid/ClosedLidSystemServices.h"

#include <ctime>

namespace tarnel {

namespace {
constexpr double kSecondsPerNanosecond = 1e-9;
} // namespace

std::shared_ptr<ClosedLidController>
makeClosedLidController(const ClosedLidConfiguration& configuration,
                        std::shared_ptr<ClosedLidSession> session, ClosedLidLoop loop) {
    // The registration's call timeout equals the socket client's, both taken from the one
    // configured callTimeout.
    auto registration = std::make_shared<SystemdHelperRegistration>(
        SystemdHelperRegistration::Options{.bus = configuration.systemdBus,
                                           .unitName = configuration.unitName,
                                           .pkexecPath = configuration.pkexecPath,
                                           .systemctlPath = configuration.systemctlPath,
                                           .callTimeout = configuration.callTimeout,
                                           .approvalTimeout = configuration.approvalTimeout});
    auto connector = std::make_shared<ClosedLidHelperClient>(
        ClosedLidHelperClient::Options{.socketPath = configuration.socketPath,
                                       .helperUid = configuration.helperUid,
                                       .callTimeout = configuration.callTimeout},
        loop.executor, loop.watcher, loop.timer);
    return ClosedLidController::create({
        .session = std::move(session),
        .registration = std::move(registration),
        .lid = std::make_shared<UPowerLidPresence>(configuration.upowerBus),
        .sleeper = std::make_shared<LogindSleeper>(configuration.logindBus),
        .connector = std::move(connector),
        .executor = &loop.executor,
        .timer = &loop.timer,
        .logger = &loop.logger,
        .continuousNow = bootTimeNow,
        .isInstalledBuild = configuration.isInstalledBuild(),
    });
}

// CLOCK_BOOTTIME keeps counting while suspended, as continuousNow requires. Example: tv_sec 12 and
// tv_nsec 500000000 give 12.5 s.
Seconds bootTimeNow() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return Seconds{static_cast<double>(now.tv_sec) +
                   static_cast<double>(now.tv_nsec) * kSecondsPerNanosecond};
}

} // namespace tarnel
