// The locale's short time of day ("14:05", "2:05 PM") of an instant, in the user's time zone. The
// application backs it with the system locale; tests give a fixed zone and pattern, so no text
// depends on the machine that runs them.
#pragma once

#include "Time/Date.h"

#include <string>

namespace tarnel {

class ShortTimeFormatting {
public:
    virtual ~ShortTimeFormatting() = default;
    virtual std::string shortTime(Date date) const = 0;
};

} // namespace tarnel
