// A wall clock that only moves when a test moves it.
#pragma once

#include "Scheduling/WallClock.h"

namespace tarnel::testing {

class ManualClock final : public WallClock {
public:
    explicit ManualClock(Date start = dateFromUnixSeconds(0)) : now_(start) {}
    Date now() const override { return now_; }
    void set(Date date) { now_ = date; }
    void advance(Seconds by) { now_ += by; }

private:
    Date now_;
};

} // namespace tarnel::testing
