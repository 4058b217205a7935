// Everything the session engine needs to know about the machine right now: power, heat, the
// closed-lid helper, whether system sleep is disabled, and whether the lid is shut with no external
// display.
#pragma once

#include "ClosedLid/HelperStatus.h"
#include "Energy/PowerSnapshot.h"
#include "Energy/ThermalLevel.h"

namespace tarnel {

struct SessionConditions {
    SessionConditions(PowerSnapshot power, ThermalLevel thermal, HelperStatus helper,
                      bool lidSleepDisabled, bool lidClosedWithoutExternalDisplay)
        : power(power), thermal(thermal), helper(helper), lidSleepDisabled(lidSleepDisabled),
          lidClosedWithoutExternalDisplay(lidClosedWithoutExternalDisplay) {}

    PowerSnapshot power;
    ThermalLevel thermal;
    HelperStatus helper;
    // The closed-lid controller has system sleep disabled through the helper right now.
    bool lidSleepDisabled;
    bool lidClosedWithoutExternalDisplay;

    bool operator==(const SessionConditions&) const = default;
};

} // namespace tarnel
