// The status item's texts: its tooltip and its menu.
#pragma once

#include <string_view>

namespace tarnel::texts {

inline constexpr std::string_view kSessionActiveSuffix = ", session active";
inline constexpr std::string_view kSettingsMenuItem = "Settings\u2026";
inline constexpr std::string_view kQuitPrefix = "Quit ";
inline constexpr std::string_view kOpenPrefix = "Open ";

} // namespace tarnel::texts
