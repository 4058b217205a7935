// The real continuous timer: one timerfd per wait on CLOCK_BOOTTIME, which counts the time the
// machine spends suspended, so a countdown that ran out during sleep fires right after waking.
#pragma once

#include "Time/ContinuousTimer.h"
#include "Logging/Logger.h"
#include "Loop/FdWatcher.h"

#include <sys/timerfd.h>

namespace tarnel {

class BoottimeTimer final : public ContinuousTimer {
public:
    using CreateTimer = int (*)(int clockID, int flags);

    // `watcher` and `logger` must outlive every wait. Tests replace `createTimer` to make it fail.
    BoottimeTimer(FdWatcher& watcher, Logger& logger, CreateTimer createTimer = ::timerfd_create);

    // A wait that cannot be armed never fires: running a forced action early would be worse than
    // not running it. The failure is logged.
    std::shared_ptr<ScheduledDeadline> wait(Seconds delay, std::function<void()> action) override;

    static timespec relativeExpiryFor(Seconds delay);

private:
    FdWatcher& watcher_;
    Logger& logger_;
    CreateTimer createTimer_;
};

} // namespace tarnel
