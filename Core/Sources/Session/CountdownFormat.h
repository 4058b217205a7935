// The texts of countdowns and elapsed times: "4:09" under an hour, "1:02:05" from an hour on.
#pragma once

#include "Time/Date.h"

#include <cstdint>
#include <string>

namespace tarnel {

struct CountdownFormat {
    // Time left, rounded up to whole seconds; negative and not-a-number intervals count as 0.
    static std::string remaining(Seconds interval);
    // Time gone by, rounded down to whole seconds; negative and not-a-number intervals count as 0.
    static std::string elapsed(Seconds interval);
    // Whole seconds as "m:ss" below one hour, else "h:mm:ss" with unpadded hours.
    static std::string clock(std::int64_t wholeSeconds);
};

} // namespace tarnel
