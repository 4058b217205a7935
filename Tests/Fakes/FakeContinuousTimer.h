// A continuous timer driven by hand: `advance` moves its clock and runs the waits that come due,
// earliest first, as the main loop would.
#pragma once

#include "Time/ContinuousTimer.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tarnel::test {

class FakeContinuousTimer final : public ContinuousTimer {
public:
    std::shared_ptr<ScheduledDeadline> wait(Seconds delay, std::function<void()> action) override {
        // Negative delays count as zero, so a wait never falls due before the moment it was asked
        // for: at a clock of 10 s, a delay of -5 s is due at 10 s.
        auto wait = std::make_shared<Wait>(now_ + std::max(delay, Seconds{0}), std::move(action));
        // Only a weak reference is kept, so a wait whose handle every caller has dropped is never
        // fired or counted.
        waits_.push_back(wait);
        return wait;
    }

    Seconds now() const { return now_; }

    void advance(Seconds by) {
        const auto until = now_ + by;
        // Each pass searches again, so a wait armed by a firing action and due before `until`
        // still fires in this call; the clock then lands on `until` even if nothing fired.
        while (auto next = nextDue(until)) {
            now_ = next->due;
            next->fire();
        }
        now_ = until;
    }

    // Waits still armed and still held by someone.
    std::size_t armedCount() const {
        return static_cast<std::size_t>(std::ranges::count_if(waits_, [](const auto& weak) {
            const auto wait = weak.lock();
            return wait && wait->armed();
        }));
    }

private:
    struct Wait final : ScheduledDeadline {
        Wait(Seconds due, std::function<void()> action) : due(due), action(std::move(action)) {}
        void cancel() override { action = nullptr; }
        bool armed() const { return static_cast<bool>(action); }
        void fire() {
            // The action is cleared before it runs, so a wait fires at most once even when its
            // action advances the timer again.
            auto run = std::exchange(action, nullptr);
            run();
        }
        Seconds due;
        std::function<void()> action;
    };

    std::shared_ptr<Wait> nextDue(Seconds until) {
        std::shared_ptr<Wait> earliest;
        for (const auto& weak : waits_) {
            auto wait = weak.lock();
            // On a tie the wait registered first is kept, since only a strictly earlier due time
            // replaces it.
            if (wait && wait->armed() && wait->due <= until &&
                (!earliest || wait->due < earliest->due)) {
                earliest = wait;
            }
        }
        return earliest;
    }

    Seconds now_{0};
    std::vector<std::weak_ptr<Wait>> waits_;
};

} // namespace tarnel::test
