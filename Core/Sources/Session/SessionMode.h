// The four kinds of session the user can pick, in the order the mode picker lists them, with the
// raw values that name them in stored preferences.
#pragma once

#include "JSON/OrderedJSON.h"
#include <array>
#include <optional>
#include <string_view>

namespace tarnel {

enum class SessionMode { timer, until, unlimited, agent };

inline constexpr std::array<SessionMode, 4> allSessionModes{
    SessionMode::timer, SessionMode::until, SessionMode::unlimited, SessionMode::agent};

std::string_view rawValue(SessionMode mode);

// Exact, case-sensitive match of a raw value; anything else gives no mode.
std::optional<SessionMode> sessionModeFromRawValue(std::string_view raw);

// The raw value as a JSON string; reading takes only a string holding a raw value.
OrderedJSON toJSON(SessionMode mode);
std::optional<SessionMode> sessionModeFromJSON(const OrderedJSON& json);

} // namespace tarnel
