// One-shot timers at a wall-clock date. The session coordinator arms exactly one through this; the
// application backs it with a real-time timer, tests with a hand-driven fake.
#pragma once

#include "Time/Date.h"

#include <functional>
#include <memory>

namespace tarnel {

// The handle of one armed timer. The timer stays armed while someone holds the handle; releasing
// the last reference disarms it like `cancel()`.
class ScheduledDeadline {
public:
    virtual ~ScheduledDeadline() = default;
    // The action will not run any more; after it ran, or a second time, this does nothing.
    virtual void cancel() = 0;
};

class DeadlineScheduling {
public:
    virtual ~DeadlineScheduling() = default;
    // Arms a timer that runs `action` once on the main thread when the wall clock reaches `at`. A
    // date already past fires on a later turn of the main loop, never inside this call. The action
    // may release or cancel its own handle and arm a new timer.
    [[nodiscard]] virtual std::shared_ptr<ScheduledDeadline>
    schedule(Date at, std::function<void()> action) = 0;
};

} // namespace tarnel
