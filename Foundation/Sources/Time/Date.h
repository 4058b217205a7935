// The one representation of instants and durations across Tarnel: wall-clock dates as seconds since
// 1970 in a double (sub-second precision, like the dates agents and records carry), durations as
// seconds in a double.
#pragma once

#include <chrono>

namespace tarnel {

using Seconds = std::chrono::duration<double>;
using Date = std::chrono::time_point<std::chrono::system_clock, Seconds>;

// Seconds between 1970-01-01 and 2001-01-01, the epoch of the dates on the agent wire.
inline constexpr double kReferenceDateOffsetSeconds = 978'307'200.0;

constexpr Date dateFromUnixSeconds(double seconds) {
    return Date{Seconds{seconds}};
}
constexpr double unixSeconds(Date date) {
    return date.time_since_epoch().count();
}

constexpr Date dateFromReferenceSeconds(double seconds) {
    return Date{Seconds{seconds + kReferenceDateOffsetSeconds}};
}
constexpr double referenceSeconds(Date date) {
    return date.time_since_epoch().count() - kReferenceDateOffsetSeconds;
}

} // namespace tarnel
