/*
 * Runs one-shot actions after a delay measured on CLOCK_BOOTTIME, which keeps counting while the
 * machine is suspended. wait() creates a timerfd, arms it once with relativeExpiryFor's
 * conversion, and hands it to a BoottimeWait that asks the FdWatcher to report it readable. On
 * expiry the wait reads the count, closes its descriptor and runs its action. When the descriptor
 * cannot be made or armed, the failure is logged and the returned handle never runs its action.
 */
#include "Agents/BoottimeTimer.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/timerfd.h>
#include <unistd.h>
#include <utility>

namespace tarnel {

namespace {

constexpr std::string_view kLogCategory = "agents";
constexpr long kNanosecondsPerSecond = 1'000'000'000;
// A year; no countdown of ours comes near it, and it keeps the conversion exact.
constexpr double kLongestWaitSeconds = 365.0 * 24 * 3600;

// One armed wait. Shared so that its action, which may release this very handle, runs to its end
// with the object still alive.
class BoottimeWait final : public ScheduledDeadline,
                           public std::enable_shared_from_this<BoottimeWait> {
public:
    explicit BoottimeWait(std::function<void()> action) : action_(std::move(action)) {}
    // Dropping the last handle closes the descriptor and ends the watch, so an abandoned wait
    // never fires.
    ~BoottimeWait() override { release(); }

    void cancel() override {
        action_ = nullptr;
        release();
    }

    void watch(int fd, FdWatcher& watcher) {
        fd_ = fd;
        // The watcher's callback holds only a weak pointer, so the watch never keeps the wait
        // alive; the lock keeps it alive while expired() runs.
        std::weak_ptr<BoottimeWait> weakSelf = weak_from_this();
        watch_ = watcher.watchReadable(fd, [weakSelf] {
            if (auto self = weakSelf.lock()) {
                self->expired();
            }
        });
    }

private:
    void expired() {
        std::uint64_t expirations = 0;
        // A timerfd read yields an 8-byte expiry count. The descriptor is non-blocking, so a
        // wake-up with no expiry fails here with EAGAIN instead of blocking.
        if (::read(fd_, &expirations, sizeof expirations) != sizeof expirations) {
            return; // woken without an expiry: still armed
        }
        // The action is taken out before it runs, so it runs at most once even if it cancels or
        // drops this wait.
        auto action = std::exchange(action_, nullptr);
        release();
        if (action) {
            action();
        }
    }

    void release() {
        watch_.reset();
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    std::function<void()> action_;
    int fd_ = -1;
    std::unique_ptr<FdWatch> watch_;
};

} // namespace

BoottimeTimer::BoottimeTimer(FdWatcher& watcher, Logger& logger, CreateTimer createTimer)
    : watcher_(watcher), logger_(logger), createTimer_(createTimer) {}

timespec BoottimeTimer::relativeExpiryFor(Seconds delay) {
    // Examples: 2.5 s gives {2, 500000000}, and 1e-10 s truncates to 0 ns and takes the
    // one-nanosecond branch below. A negative or NaN delay fails the test beneath and fires at
    // once, and more than a year is cut to a year.
    const double seconds = std::min(delay.count(), kLongestWaitSeconds);
    if (!(seconds > 0)) {
        // A zero expiry would disarm the timer; one nanosecond fires on the next turn.
        return {.tv_sec = 0, .tv_nsec = 1};
    }
    const double whole = std::floor(seconds);
    const auto nanoseconds = static_cast<long>((seconds - whole) * kNanosecondsPerSecond);
    if (whole == 0 && nanoseconds == 0) {
        return {.tv_sec = 0, .tv_nsec = 1};
    }
    return {.tv_sec = static_cast<time_t>(whole),
            .tv_nsec = std::min(nanoseconds, kNanosecondsPerSecond - 1)};
}

std::shared_ptr<ScheduledDeadline> BoottimeTimer::wait(Seconds delay,
                                                       std::function<void()> action) {
    auto wait = std::make_shared<BoottimeWait>(std::move(action));
    const int fd = createTimer_(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) {
        logger_.log(LogLevel::error, kLogCategory,
                    std::string("Compte à rebours impossible : ") + std::strerror(errno));
        return wait;
    }
    const itimerspec expiry{.it_interval = {}, .it_value = relativeExpiryFor(delay)};
    if (::timerfd_settime(fd, 0, &expiry, nullptr) != 0) {
        const int error = errno;
        ::close(fd);
        logger_.log(LogLevel::error, kLogCategory,
                    std::string("Compte à rebours impossible : ") + std::strerror(error));
        return wait;
    }
    wait->watch(fd, watcher_);
    return wait;
}

} // namespace tarnel
