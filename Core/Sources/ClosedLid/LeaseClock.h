// The clock of the closed-lid lease and of the helper's idle timing: monotonic, and counting on
// while the computer sleeps, so that a lease cannot outlive a night in a closed bag.
#pragma once

#include <chrono>

namespace tarnel {

// Time since boot, sleep included. A tag for instants; reading it is the job of a LeaseClock.
struct BootTime {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<BootTime, duration>;
    static constexpr bool is_steady = true;
};

using LeaseInstant = BootTime::time_point;
using LeaseDuration = BootTime::duration;

class LeaseClock {
public:
    virtual ~LeaseClock() = default;
    virtual LeaseInstant now() const = 0;
};

} // namespace tarnel
