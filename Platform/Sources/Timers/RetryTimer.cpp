#include "Timers/RetryTimer.h"

#include "Timers/OneShotTimerfd.h"

#include <algorithm>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>
#include <utility>

namespace tarnel {

RetryTimer::RetryTimer(FdWatcher& watcher, Backoff backoff)
    : watcher_(watcher), backoff_(backoff), pause_(backoff.first) {
    ensureDescriptor(); // now, while descriptors are still to be had
}

RetryTimer::~RetryTimer() {
    watch_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

Seconds RetryTimer::nextPause(Seconds current, const Backoff& backoff) {
    return std::clamp(current * 2, backoff.first, std::max(backoff.first, backoff.longest));
}

bool RetryTimer::ensureDescriptor() {
    if (fd_ >= 0) {
        return true;
    }
    // A monotonic clock: a pause is a stretch of the process's own time, not a calendar date.
    fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0) {
        return false;
    }
    watch_ = watcher_.watchReadable(fd_, [this] { expired(); });
    return true;
}

std::optional<Seconds> RetryTimer::after(std::function<void()> retry) {
    if (!ensureDescriptor()) {
        return std::nullopt;
    }
    const Seconds pause = pause_;
    const itimerspec value{.it_interval = {.tv_sec = 0, .tv_nsec = 0},
                           .it_value = OneShotTimerfd::expiryFromSeconds(pause.count())};
    if (::timerfd_settime(fd_, 0, &value, nullptr) != 0) {
        return std::nullopt;
    }
    pending_.push_back(std::move(retry));
    pause_ = nextPause(pause_, backoff_);
    return pause;
}

void RetryTimer::succeeded() {
    pause_ = backoff_.first;
}

void RetryTimer::expired() {
    std::uint64_t expirations = 0;
    if (::read(fd_, &expirations, sizeof expirations) != sizeof expirations) {
        return;
    }
    // A retry may fail again and queue itself anew; that one waits for the next expiry.
    for (auto& retry : std::exchange(pending_, {})) {
        retry();
    }
}

} // namespace tarnel
