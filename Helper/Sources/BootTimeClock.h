// The lease clock of the running helper: CLOCK_BOOTTIME, which keeps counting while the computer
// sleeps (a steady clock would stop, and a lease could then outlive a night in a bag).
#pragma once

#include "ClosedLid/LeaseClock.h"

namespace tarnel {

class BootTimeClock final : public LeaseClock {
public:
    LeaseInstant now() const override;
};

} // namespace tarnel
