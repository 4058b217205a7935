// The system-wide "sleep disabled" setting that the closed-lid override turns on and puts back.
#pragma once

#include "ClosedLid/ClosedLidError.h"

namespace tarnel {

class SleepSettingControlling {
public:
    virtual ~SleepSettingControlling() = default;
    virtual ClosedLidResult<bool> readSleepDisabled() = 0;
    virtual ClosedLidResult<void> writeSleepDisabled(bool disabled) = 0;
    // Puts back the value saved before the override. A setting that is a lock held by the helper
    // has no value of its own to put back, whatever a saved record says: it lets go instead.
    virtual ClosedLidResult<void> restoreSleepDisabled(bool original) {
        return writeSleepDisabled(original);
    }
};

} // namespace tarnel
