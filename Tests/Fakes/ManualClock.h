// A wall clock that only moves when a test moves it.
#pragma once

#include "Time/WallClock.h"

namespace tarnel::test {

class ManualClock final : public WallClock {
public:
    explicit ManualClock(Date start = dateFromUnixSeconds(0)) : now_(start) {}
    // Each read moves the clock on by the tick, when one is set, so that a test can tell apart
    // dates read at different moments.
    Date now() const override {
        const Date read = now_;
        now_ += tickPerRead_;
        return read;
    }
    void set(Date date) { now_ = date; }
    void advance(Seconds by) { now_ += by; }
    void setTickPerRead(Seconds tick) { tickPerRead_ = tick; }

private:
    mutable Date now_;
    Seconds tickPerRead_{0};
};

} // namespace tarnel::test
