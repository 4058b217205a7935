#include "Timers/TimerfdDeadlineScheduler.h"

#include "Logging/LogCategories.h"

#include <algorithm>
#include <string>
#include <sys/timerfd.h>
#include <utility>

namespace tarnel {

namespace {

constexpr std::string_view kLogCategory = log_category::session;
// Far beyond any session (year 5138) and still exact in a double; the kernel holds larger
// expiries at its own limit anyway.
constexpr double kLatestExpirySeconds = 1e11;

} // namespace

TimerfdDeadlineScheduler::TimerfdDeadlineScheduler(FdWatcher& watcher, Executor& executor,
                                                   Logger& logger, TimerCalls calls,
                                                   RetryTimer::Backoff backoff)
    : watcher_(watcher), executor_(executor), logger_(logger), calls_(calls),
      retry_(watcher, backoff) {}

void TimerfdDeadlineScheduler::reportFailure(const std::string& failure) {
    // Each re-arm of a failing streak fails alike; one line says it.
    if (!std::exchange(failing_, true)) {
        logger_.log(LogLevel::error, kLogCategory,
                    "Échéance non armée, nouvel essai après une pause : " + failure);
    }
}

timespec TimerfdDeadlineScheduler::expiryFor(Date at) {
    // Before 1970, minus infinity or not a number: one nanosecond after 1970 fires at once.
    return OneShotTimerfd::expiryFromSeconds(std::min(unixSeconds(at), kLatestExpirySeconds));
}

std::shared_ptr<ScheduledDeadline>
TimerfdDeadlineScheduler::schedule(Date at, std::function<void()> action) {
    auto deadline = std::make_shared<OneShotTimerfd>(std::move(action));
    const auto armed =
        deadline->arm(CLOCK_REALTIME, TFD_TIMER_ABSTIME, expiryFor(at), watcher_, calls_);
    if (armed) {
        failing_ = false;
        retry_.succeeded();
        return deadline;
    }
    reportFailure(armed.error().text());
    // A deadline that cannot be armed must not be lost: firing early only re-evaluates the session,
    // firing never would keep the machine awake for good. Firing at once would have the session
    // arm the same deadline again straight away, spinning the loop for as long as the cause lasts.
    std::weak_ptr<OneShotTimerfd> weakDeadline = deadline;
    auto fire = [weakDeadline] {
        if (auto deadline = weakDeadline.lock()) {
            deadline->fire();
        }
    };
    if (!retry_.after(fire)) {
        executor_.post(std::move(fire)); // no pause can be timed at all: better late than never
    }
    return deadline;
}

} // namespace tarnel
