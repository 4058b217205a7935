// The two numbers the application and the helper daemon must agree on besides the interface itself.
#pragma once

#include "Time/Date.h"

#include <cstdint>

namespace tarnel::HelperXPC {

// The only version the application accepts from the helper; any other answer means a helper from
// another build, which is not used.
inline constexpr std::int64_t protocolVersion = 2;

// How often the application renews an applied override; the helper's lease outlives two and a half
// of these, so one late heartbeat never drops the override.
inline constexpr Seconds heartbeatInterval{10.0};

} // namespace tarnel::HelperXPC
