// The real continuous timer: one timerfd per wait on CLOCK_BOOTTIME, which counts the time the
// machine spends suspended, so a countdown that ran out during sleep fires right after waking.
#pragma once

#include "Logging/Logger.h"
#include "Loop/FdWatcher.h"
#include "Time/ContinuousTimer.h"
#include "Timers/OneShotTimerfd.h"
#include "Timers/RetryTimer.h"

#include <sys/timerfd.h>

namespace tarnel {

class BoottimeTimer final : public ContinuousTimer {
public:
    using CreateTimer = int (*)(int clockID, int flags);

    // `watcher` and `logger` must outlive every wait. Tests replace `createTimer` to make it fail
    // and shorten `backoff`.
    BoottimeTimer(FdWatcher& watcher, Logger& logger, CreateTimer createTimer = ::timerfd_create,
                  RetryTimer::Backoff backoff = {});

    // A wait that cannot be armed never fires early: running a forced action early would be worse
    // than running it late. It is armed again after a pause, for what is left of its delay, until
    // that succeeds, so that a wait others depend on (a heartbeat) is not lost for good. The
    // failure is logged once per run of failures.
    std::shared_ptr<ScheduledDeadline> wait(Seconds delay, std::function<void()> action) override;

    static timespec relativeExpiryFor(Seconds delay);

private:
    void arm(const std::shared_ptr<OneShotTimerfd>& wait, Seconds delay);

    FdWatcher& watcher_;
    Logger& logger_;
    CreateTimer createTimer_;
    RetryTimer retry_;
    bool failing_ = false;
};

} // namespace tarnel
