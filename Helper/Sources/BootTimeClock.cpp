/*
 * Reads CLOCK_BOOTTIME and turns its seconds and nanoseconds into one lease instant.
 */
#include "BootTimeClock.h"

#include <time.h>

namespace tarnel {

LeaseInstant BootTimeClock::now() const {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return LeaseInstant{std::chrono::seconds{now.tv_sec} + std::chrono::nanoseconds{now.tv_nsec}};
}

} // namespace tarnel
