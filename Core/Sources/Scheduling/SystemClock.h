// The real wall clock. Deadlines follow calendar time, so this is the system clock, never a
// monotonic one: a deadline passed during sleep or by a clock change counts as reached.
#pragma once

#include "Time/WallClock.h"

namespace tarnel {

class SystemClock final : public WallClock {
public:
    Date now() const override;
};

} // namespace tarnel
