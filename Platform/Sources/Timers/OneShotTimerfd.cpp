/*
 * Owns one timerfd and its watch for a single action. arm() creates a non-blocking, close-on-exec
 * descriptor and sets a one-shot expiry with a zero interval. Only after that succeeds does it
 * store the descriptor and register the watch, so a failure leaves nothing held. On readiness,
 * expired() keeps the object alive and calls fire(), which takes the action out, releases the
 * descriptor and watch, then runs it. cancel() and the destructor release too.
 */
#include "Timers/OneShotTimerfd.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace tarnel {

namespace {

constexpr long kNanosecondsPerSecond = 1'000'000'000;
constexpr long kLastNanosecond = kNanosecondsPerSecond - 1;
constexpr timespec kEarliestArmingExpiry{.tv_sec = 0, .tv_nsec = 1};

} // namespace

std::string OneShotTimerfd::ArmFailure::reason() const {
    return std::strerror(error);
}

std::string OneShotTimerfd::ArmFailure::text() const {
    return std::string(call) + " : " + reason();
}

OneShotTimerfd::OneShotTimerfd(std::function<void()> action) : action_(std::move(action)) {}

OneShotTimerfd::~OneShotTimerfd() {
    release();
}

void OneShotTimerfd::cancel() {
    action_ = nullptr;
    release();
}

std::expected<void, OneShotTimerfd::ArmFailure> OneShotTimerfd::arm(int clockID, int setFlags,
                                                                    timespec expiry,
                                                                    FdWatcher& watcher,
                                                                    const SystemCalls& calls) {
    const int fd = calls.create(clockID, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(ArmFailure{.call = "timerfd_create", .error = errno});
    }
    const itimerspec value{.it_interval = {.tv_sec = 0, .tv_nsec = 0}, .it_value = expiry};
    if (calls.setTime(fd, setFlags, &value, nullptr) != 0) {
        // errno is saved first because close may overwrite it.
        const int error = errno;
        ::close(fd);
        return std::unexpected(ArmFailure{.call = "timerfd_settime", .error = error});
    }
    fd_ = fd;
    // weak_from_this is only non-empty when a shared_ptr owns this object, so arm must be called
    // on a shared handle or the watch never fires.
    std::weak_ptr<OneShotTimerfd> weakSelf = weak_from_this();
    watch_ = watcher.watchReadable(fd, [weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->expired();
        }
    });
    return {};
}

void OneShotTimerfd::fire() {
    // Taking the action out and releasing before running it makes it run at most once. It also
    // lets the action arm another timer or drop this handle.
    auto action = std::exchange(action_, nullptr);
    release();
    if (action) {
        action();
    }
}

void OneShotTimerfd::expired() {
    std::uint64_t expirations = 0;
    // Only a full 8-byte read counts as an expiry; a short or failed read leaves the timer armed
    // and watched.
    if (::read(fd_, &expirations, sizeof expirations) != sizeof expirations) {
        return; // woken without an expiry (EAGAIN): still armed
    }
    auto keepAlive = shared_from_this();
    fire();
}

void OneShotTimerfd::release() {
    watch_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

timespec OneShotTimerfd::expiryFromSeconds(double seconds) {
    // Written as a negated comparison so that NaN, for which every comparison is false, takes this
    // branch too.
    if (!(seconds > 0)) {
        return kEarliestArmingExpiry;
    }
    const double whole = std::floor(seconds);
    // 2.75 gives whole 2 and 750000000 ns; 1e-10 gives whole 0 and truncates to 0 ns, which the
    // check below turns into one nanosecond.
    auto nanoseconds = static_cast<long>((seconds - whole) * kNanosecondsPerSecond);
    // Keeps the nanosecond field within 0 to 999999999, the range a timespec allows.
    nanoseconds = std::clamp(nanoseconds, 0L, kLastNanosecond);
    if (whole == 0 && nanoseconds == 0) {
        return kEarliestArmingExpiry;
    }
    return {.tv_sec = static_cast<time_t>(whole), .tv_nsec = nanoseconds};
}

} // namespace tarnel
