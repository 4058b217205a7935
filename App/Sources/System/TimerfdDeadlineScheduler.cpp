#include "System/TimerfdDeadlineScheduler.h"

#include <algorithm>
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

constexpr std::string_view kLogCategory = "session";
constexpr long kNanosecondsPerSecond = 1'000'000'000;
constexpr long kLastNanosecond = kNanosecondsPerSecond - 1;
// Far beyond any session (year 5138) and still exact in a double; the kernel holds larger
// expiries at its own limit anyway.
constexpr double kLatestExpirySeconds = 1e11;

// One armed deadline. Shared so that its action, which usually releases this very handle and arms
// the next timer, runs to its end with the object still alive.
class TimerfdDeadline final : public ScheduledDeadline,
                              public std::enable_shared_from_this<TimerfdDeadline> {
public:
    explicit TimerfdDeadline(std::function<void()> action) : action_(std::move(action)) {}
    ~TimerfdDeadline() override { release(); }

    void cancel() override {
        action_ = nullptr;
        release();
    }

    // Arms `fd`, already set, under `watcher`.
    void watch(int fd, FdWatcher& watcher) {
        fd_ = fd;
        std::weak_ptr<TimerfdDeadline> weakSelf = weak_from_this();
        watch_ = watcher.watchReadable(fd, [weakSelf] {
            if (auto self = weakSelf.lock()) {
                self->expired();
            }
        });
    }

    // Runs the action once, unless cancelled; the caller keeps this object alive meanwhile.
    void fire() {
        auto action = std::exchange(action_, nullptr);
        release();
        if (action) {
            action();
        }
    }

private:
    void expired() {
        std::uint64_t expirations = 0;
        if (::read(fd_, &expirations, sizeof expirations) != sizeof expirations) {
            return; // woken without an expiry (EAGAIN): still armed
        }
        auto keepAlive = shared_from_this();
        fire();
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

std::string failureText(const char* call, int error) {
    return std::string(call) + " : " + std::strerror(error);
}

} // namespace

const TimerfdDeadlineScheduler::TimerCalls TimerfdDeadlineScheduler::kSystemTimerCalls{
    .create = ::timerfd_create, .setTime = ::timerfd_settime};

TimerfdDeadlineScheduler::TimerfdDeadlineScheduler(FdWatcher& watcher, Executor& executor,
                                                   Logger& logger, TimerCalls calls)
    : watcher_(watcher), executor_(executor), logger_(logger), calls_(calls) {}

void TimerfdDeadlineScheduler::reportFailure(const std::string& failure) {
    // Each re-arm of a failing streak fails alike; one line says it.
    if (!std::exchange(failing_, true)) {
        logger_.log(LogLevel::error, kLogCategory,
                    "Échéance non armée, réévaluation immédiate : " + failure);
    }
}

timespec TimerfdDeadlineScheduler::expiryFor(Date at) {
    const double seconds = unixSeconds(at);
    if (!(seconds >= 0)) { // before 1970, minus infinity or not a number
        // An expiry of zero would disarm the timer; one nanosecond after 1970 fires at once.
        return {.tv_sec = 0, .tv_nsec = 1};
    }
    if (seconds >= kLatestExpirySeconds) {
        return {.tv_sec = static_cast<time_t>(kLatestExpirySeconds), .tv_nsec = 0};
    }
    const double whole = std::floor(seconds);
    auto nanoseconds = static_cast<long>((seconds - whole) * kNanosecondsPerSecond);
    nanoseconds = std::clamp(nanoseconds, 0L, kLastNanosecond);
    if (whole == 0 && nanoseconds == 0) {
        nanoseconds = 1;
    }
    return {.tv_sec = static_cast<time_t>(whole), .tv_nsec = nanoseconds};
}

std::shared_ptr<ScheduledDeadline>
TimerfdDeadlineScheduler::schedule(Date at, std::function<void()> action) {
    auto deadline = std::make_shared<TimerfdDeadline>(std::move(action));
    const int fd = calls_.create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    const int createError = errno;
    if (fd >= 0) {
        const itimerspec expiry{.it_interval = {.tv_sec = 0, .tv_nsec = 0},
                                .it_value = expiryFor(at)};
        if (calls_.setTime(fd, TFD_TIMER_ABSTIME, &expiry, nullptr) == 0) {
            deadline->watch(fd, watcher_);
            failing_ = false;
            return deadline;
        }
        const int setError = errno;
        ::close(fd);
        reportFailure(failureText("timerfd_settime", setError));
    } else {
        reportFailure(failureText("timerfd_create", createError));
    }
    // A deadline that cannot be armed must not be lost: firing early only re-evaluates the session,
    // firing never would keep the machine awake for good.
    std::weak_ptr<TimerfdDeadline> weakDeadline = deadline;
    executor_.post([weakDeadline] {
        if (auto deadline = weakDeadline.lock()) {
            deadline->fire();
        }
    });
    return deadline;
}

} // namespace tarnel
