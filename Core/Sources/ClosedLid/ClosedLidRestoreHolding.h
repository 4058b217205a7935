// The closed-lid controller's promise not to restore the sleep setting for a while: what the
// session's event handler asks of it, so that the heat alarm sounds before the computer may sleep.
#pragma once

#include "Time/Date.h"

namespace tarnel {

class ClosedLidRestoreHolding {
public:
    virtual ~ClosedLidRestoreHolding() = default;
    // Keeps the sleep setting as it is for `duration` before a restore may happen.
    virtual void holdRestore(Seconds duration) = 0;
};

} // namespace tarnel
