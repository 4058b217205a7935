/*
 * Reads the system clock now as a Date in Seconds.
 */
#include "Scheduling/SystemClock.h"

#include <chrono>

namespace tarnel {

Date SystemClock::now() const {
    return std::chrono::time_point_cast<Seconds>(std::chrono::system_clock::now());
}

} // namespace tarnel
