/*
 * Builds the two texts the system shows outside the windows by splicing the app name into fixed
 * wording.
 */
#include "Texts/System.h"

namespace tarnel::texts {

std::string keepingAwakeReason(std::string_view appName) {
    return std::string(appName) + ": keeping the computer awake";
}

std::string missingDisplay(std::string_view appName, std::optional<std::string_view> display) {
    std::string line =
        std::string(appName) + " needs a graphical desktop session (X11 or Wayland), and ";
    // No name means neither variable is set; a name means one was set but that display could not
    // be opened.
    if (!display) {
        return line + "neither DISPLAY nor WAYLAND_DISPLAY is set.";
    }
    return line + "the display " + std::string(*display) + " cannot be opened.";
}

} // namespace tarnel::texts
