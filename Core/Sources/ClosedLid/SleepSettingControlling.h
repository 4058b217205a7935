// The system-wide "sleep disabled" setting that the closed-lid override turns on and puts back.
#pragma once

#include "ClosedLid/ClosedLidError.h"

namespace tarnel {

class SleepSettingControlling {
public:
    virtual ~SleepSettingControlling() = default;
    virtual ClosedLidResult<bool> readSleepDisabled() = 0;
    virtual ClosedLidResult<void> writeSleepDisabled(bool disabled) = 0;
};

} // namespace tarnel
