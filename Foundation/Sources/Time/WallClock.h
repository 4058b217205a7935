// Where the engine gets the current date: the system clock in the application, a hand-set clock in
// tests. Every decision about a deadline reads the time through this and nothing else.
#pragma once

#include "Time/Date.h"

namespace tarnel {

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual Date now() const = 0;
};

} // namespace tarnel
