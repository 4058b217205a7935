// One-shot waits on a clock that keeps counting while the machine sleeps: countdowns whose time
// asleep must count, such as the one before a forced end action. The application backs it with a
// boot-time timer, tests with a hand-driven fake.
#pragma once

#include "Time/Date.h"
#include "Time/DeadlineScheduling.h"

#include <functional>
#include <memory>

namespace tarnel {

class ContinuousTimer {
public:
    virtual ~ContinuousTimer() = default;
    // Runs `action` once on the main thread after `delay` has passed on the continuous clock, never
    // inside this call. Releasing the handle disarms the wait like `cancel()`.
    [[nodiscard]] virtual std::shared_ptr<ScheduledDeadline> wait(Seconds delay,
                                                                  std::function<void()> action) = 0;
};

} // namespace tarnel
