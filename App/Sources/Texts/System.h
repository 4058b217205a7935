// What the system shows of the application outside its windows: the reasons the desktop lists
// beside the application's inhibitors, and the line on standard error without a display.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnel::texts {

// Why the application holds off the system's sleep.
inline constexpr std::string_view kEndingSessionBeforeSleep = "Ending the session before sleep";

// The reason of the application's power assertions.
std::string keepingAwakeReason(std::string_view appName);

// The one line on standard error when the application `appName` is started where no desktop
// session can be reached: `display` (a display's name) cannot be opened, or none is named.
std::string missingDisplay(std::string_view appName, std::optional<std::string_view> display);

} // namespace tarnel::texts
