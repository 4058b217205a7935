// How long an applied closed-lid override may live without hearing from the application: the
// application renews the lease with heartbeats, and an expired lease means it has gone away.
#pragma once

#include <algorithm>
#include <chrono>

namespace tarnel {

template <typename Instant>
struct ClosedLidLease {
    using Duration = typename Instant::duration;

    // The application's renewal period; kept here beside the timeout it must stay well below.
    static constexpr std::chrono::seconds heartbeatInterval{10};
    static constexpr std::chrono::seconds defaultTimeout{25};

    Duration timeout;
    Instant lastRenewal;

    ClosedLidLease(Instant startingAt, Duration timeout)
        : timeout(timeout), lastRenewal(startingAt) {}

    Instant expiresAt() const { return lastRenewal + timeout; }

    // A renewal never moves the lease backwards, whatever order late calls arrive in.
    void renew(Instant at) { lastRenewal = std::max(lastRenewal, at); }

    bool isExpired(Instant at) const { return at >= expiresAt(); }

    friend bool operator==(const ClosedLidLease&, const ClosedLidLease&) = default;
};

} // namespace tarnel
