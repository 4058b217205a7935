// The real deadline timers: one timerfd per deadline on the real-time clock with an absolute
// expiry, so a deadline follows calendar time. One passed while the machine slept, or skipped over
// by a change of the system clock, fires as soon as the loop runs again.
#pragma once

#include "Logging/Logger.h"
#include "Loop/Executor.h"
#include "Loop/FdWatcher.h"
#include "Time/DeadlineScheduling.h"
#include "Timers/OneShotTimerfd.h"
#include "Timers/RetryTimer.h"

#include <concepts>
#include <ctime>
#include <string>

namespace tarnel {

class TimerfdDeadlineScheduler final : public DeadlineScheduling {
public:
    // The two system calls that can fail, replaceable so that tests can make them fail.
    using TimerCalls = OneShotTimerfd::SystemCalls;
    static constexpr TimerCalls kSystemTimerCalls = OneShotTimerfd::kSystemCalls;

    // `loop` watches the timers and runs the fallback of a timer that could not be armed; it and
    // `logger` must outlive every armed deadline. A deadline that cannot be armed fires after the
    // pauses of `backoff`, so that the session is re-evaluated and its next deadline tried again.
    template <class Loop>
    requires std::derived_from<Loop, FdWatcher> && std::derived_from<Loop, Executor>
    TimerfdDeadlineScheduler(Loop& loop, Logger& logger, TimerCalls calls = kSystemTimerCalls,
                             RetryTimer::Backoff backoff = {})
        : TimerfdDeadlineScheduler(static_cast<FdWatcher&>(loop), static_cast<Executor&>(loop),
                                   logger, calls, backoff) {}
    TimerfdDeadlineScheduler(FdWatcher& watcher, Executor& executor, Logger& logger,
                             TimerCalls calls = kSystemTimerCalls,
                             RetryTimer::Backoff backoff = {});

    std::shared_ptr<ScheduledDeadline> schedule(Date at, std::function<void()> action) override;

    // The absolute expiry for `at`: whole seconds rounded down, the rest truncated to nanoseconds
    // below one second; dates before 1970, or not finite below, become the earliest instant that
    // still arms the timer; dates too far ahead are held at a bound the kernel accepts.
    static timespec expiryFor(Date at);

private:
    FdWatcher& watcher_;
    Executor& executor_;
    Logger& logger_;
    TimerCalls calls_;
    RetryTimer retry_;
    bool failing_ = false;

    void reportFailure(const std::string& failure);
};

} // namespace tarnel
