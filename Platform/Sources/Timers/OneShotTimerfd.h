// One timer descriptor that runs its action once when it expires: created on a given clock, set to
// an absolute or relative expiry, watched on the loop, closed on every path. Deadline schedulers
// and countdowns build on it and keep their own policy for a timer that cannot be armed.
#pragma once

#include "Loop/FdWatcher.h"
#include "Time/DeadlineScheduling.h"

#include <ctime>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <sys/timerfd.h>

namespace tarnel {

// Shared so that its action, which may release this very handle and arm the next timer, runs to
// its end with the object still alive.
class OneShotTimerfd final : public ScheduledDeadline,
                             public std::enable_shared_from_this<OneShotTimerfd> {
public:
    // The two system calls that can fail, replaceable so that tests can make them fail.
    struct SystemCalls {
        int (*create)(int clockID, int flags);
        int (*setTime)(int fd, int flags, const itimerspec* value, itimerspec* old);
    };
    static constexpr SystemCalls kSystemCalls{.create = ::timerfd_create,
                                              .setTime = ::timerfd_settime};

    // Which call failed and why; the timer is then unarmed and holds no descriptor.
    struct ArmFailure {
        const char* call;
        int error;
        std::string text() const; // "timerfd_create : <reason>"
        std::string reason() const;
    };

    explicit OneShotTimerfd(std::function<void()> action);
    ~OneShotTimerfd() override;

    void cancel() override;

    // Creates the timer on `clockID`, sets it to `expiry` (absolute when `setFlags` holds
    // TFD_TIMER_ABSTIME) and watches it under `watcher`, which must outlive this handle.
    std::expected<void, ArmFailure> arm(int clockID, int setFlags, timespec expiry,
                                        FdWatcher& watcher,
                                        const SystemCalls& calls = kSystemCalls);

    // Runs the action once, unless cancelled; the caller keeps this object alive meanwhile.
    void fire();

    // `seconds` as an expiry: the rest below a second truncated to nanoseconds and kept below one
    // second; zero, negative or not a number become one nanosecond, since zero would disarm.
    static timespec expiryFromSeconds(double seconds);

private:
    void expired();
    void release();

    std::function<void()> action_;
    int fd_ = -1;
    std::unique_ptr<FdWatch> watch_;
};

} // namespace tarnel
