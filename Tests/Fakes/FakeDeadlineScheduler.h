// A deadline scheduler driven by hand: it remembers what is armed, and fires what is due when a
// test moves time on, one timer at a time and earliest first, as the real loop would.
#pragma once

#include "FakeFaults.h"
#include "ManualClock.h"
#include "Time/DeadlineScheduling.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnel::test {

class FakeDeadlineScheduler final : public DeadlineScheduling {
public:
    struct Timer final : ScheduledDeadline {
        Timer(Date at, std::function<void()> action) : at(at), action(std::move(action)) {}
        void cancel() override {
            cancelled = true;
            action = nullptr;
        }
        Date at;
        std::function<void()> action;
        bool cancelled = false;
        bool fired = false;
    };

    std::shared_ptr<ScheduledDeadline> schedule(Date at, std::function<void()> action) override {
        maxArmedAtSchedule = std::max(maxArmedAtSchedule, armedCount());
        auto timer = std::make_shared<Timer>(at, std::move(action));
        timers_.push_back(timer);
        ++scheduleCount;
        return timer;
    }

    // Armed: still held by someone, neither cancelled nor fired.
    std::vector<std::shared_ptr<Timer>> armed() const {
        std::vector<std::shared_ptr<Timer>> result;
        for (const auto& weak : timers_) {
            auto timer = weak.lock();
            if (timer && !timer->cancelled && !timer->fired) {
                result.push_back(timer);
            }
        }
        return result;
    }

    std::size_t armedCount() const { return armed().size(); }

    std::optional<Date> nextDeadline() const {
        std::optional<Date> earliest;
        for (const auto& timer : armed()) {
            if (!earliest || timer->at < *earliest) {
                earliest = timer->at;
            }
        }
        return earliest;
    }

    // Fires the earliest armed timer due at `now`; answers whether one fired.
    bool fireNext(Date now) {
        auto timers = armed();
        auto due = std::ranges::min_element(timers, {}, &Timer::at);
        if (due == timers.end() || (*due)->at > now) {
            return false;
        }
        auto timer = *due; // held while its action runs, like the real loop does
        timer->fired = true;
        auto action = std::exchange(timer->action, nullptr);
        ++fireCount;
        if (action) {
            action();
        }
        return true;
    }

    // Moves `clock` to `until`, stopping at each armed deadline on the way to fire it with the
    // clock at its date; a deadline already past fires at the current time.
    // A timer that keeps re-arming itself at a date already past is a fault, not a wait.
    void advance(ManualClock& clock, Date until) {
        for (int firings = 0;; ++firings) {
            auto next = nextDeadline();
            if (!next || *next > until) {
                break;
            }
            if (firings == kMaxFiringsPerAdvance) {
                reportFakeFault("timers still due after " + std::to_string(kMaxFiringsPerAdvance) +
                                " firings");
                break;
            }
            clock.set(std::max(*next, clock.now()));
            fireNext(clock.now());
        }
        clock.set(until);
    }

    int scheduleCount = 0;
    int fireCount = 0;
    // The most timers found armed when another was asked for.
    std::size_t maxArmedAtSchedule = 0;

private:
    static constexpr int kMaxFiringsPerAdvance = 1000;
    std::vector<std::weak_ptr<Timer>> timers_;
};

} // namespace tarnel::test
