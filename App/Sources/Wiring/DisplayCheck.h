// Whether the display the application is about to show itself on can be opened, asked before Qt
// starts: Qt ends the process with an abort when its platform finds no display.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// The one line to say before exiting when no display Qt would try can be opened; nothing when one
// can, or when Qt is asked for a platform without a display (offscreen, for one).
std::optional<std::string> missingDisplayLine(std::string_view appName);

} // namespace tarnel
