// The hard limit on one run of the relay tool: once it expires the process ends at once with status
// 0, whatever it is still waiting for, so that a hook never hangs or fails its agent.
#pragma once

#include <chrono>

namespace tarnel {

// Far below the 5-second timeout the hooks are installed with.
inline constexpr std::chrono::microseconds kRunTimeCap{900'000};

// Installs the ending handler, then arms a one-shot real-time alarm of `cap`. Never disarmed.
void armTimeCap(std::chrono::microseconds cap = kRunTimeCap);

} // namespace tarnel
