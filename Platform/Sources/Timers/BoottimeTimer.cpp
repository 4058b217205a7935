/*
 * Arms each countdown as a relative one-shot timer on CLOCK_BOOTTIME through OneShotTimerfd, with
 * only the create call replaceable. wait() builds the timer and hands it to arm(). When arming
 * fails, arm() logs once per streak and asks the shared RetryTimer to call arm() again after its
 * current pause, for the delay minus that pause. A success clears the streak and resets the
 * backoff to its first pause.
 */
#include "Timers/BoottimeTimer.h"

#include "Logging/LogCategories.h"
#include "Timers/OneShotTimerfd.h"

#include <algorithm>
#include <string>
#include <utility>

namespace tarnel {

namespace {

constexpr std::string_view kLogCategory = log_category::agents;
// A year; no countdown of ours comes near it, and it keeps the conversion exact.
constexpr double kLongestWaitSeconds = 365.0 * 24 * 3600;

} // namespace

BoottimeTimer::BoottimeTimer(FdWatcher& watcher, Logger& logger, CreateTimer createTimer,
                             RetryTimer::Backoff backoff)
    : watcher_(watcher), logger_(logger), createTimer_(createTimer), retry_(watcher, backoff) {}

timespec BoottimeTimer::relativeExpiryFor(Seconds delay) {
    // Caps the delay at a year before converting it, so 2.5 s becomes 2 s and 500000000 ns, and
    // zero or negative delays become one nanosecond.
    return OneShotTimerfd::expiryFromSeconds(std::min(delay.count(), kLongestWaitSeconds));
}

std::shared_ptr<ScheduledDeadline> BoottimeTimer::wait(Seconds delay,
                                                       std::function<void()> action) {
    auto wait = std::make_shared<OneShotTimerfd>(std::move(action));
    arm(wait, delay);
    return wait;
}

void BoottimeTimer::arm(const std::shared_ptr<OneShotTimerfd>& wait, Seconds delay) {
    const OneShotTimerfd::SystemCalls calls{.create = createTimer_,
                                            .setTime = OneShotTimerfd::kSystemCalls.setTime};
    const auto armed = wait->arm(CLOCK_BOOTTIME, 0, relativeExpiryFor(delay), watcher_, calls);
    if (armed) {
        failing_ = false;
        retry_.succeeded();
        return;
    }
    // exchange returns the old flag, so only the first failure after a success is logged.
    if (!std::exchange(failing_, true)) {
        logger_.log(LogLevel::error, kLogCategory,
                    "Compte à rebours impossible : " + armed.error().reason());
    }
    // Read before after(), which lengthens the pause, so this is the pause the retry really takes:
    // a 3 s wait with a 1 s pause is retried for 2 s, and a 0.5 s wait for 0 s.
    const Seconds left = std::max(delay - retry_.pause(), Seconds{0});
    // Weak, so a wait whose handle was dropped during the pause is not armed again.
    std::weak_ptr<OneShotTimerfd> weakWait = wait;
    (void)retry_.after([this, weakWait, left] {
        if (auto wait = weakWait.lock()) {
            arm(wait, left);
        }
    });
}

} // namespace tarnel
