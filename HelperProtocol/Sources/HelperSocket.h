// The two numbers the application and the helper daemon agree on besides the lines they exchange
// over the helper's socket.
#pragma once

#include "Time/Date.h"

#include <cstdint>

namespace tarnel::HelperSocket {

// The only version the application accepts from the helper; any other answer means a helper from
// another build, which is not used.
inline constexpr std::int64_t protocolVersion = 2;

// How often the application renews an applied override; the helper's lease outlives two and a half
// of these, so one late heartbeat never drops the override.
inline constexpr Seconds heartbeatInterval{10.0};

} // namespace tarnel::HelperSocket
