/*
 * Builds the first-run window's composed texts by joining fixed English wording around the
 * application name or step numbers. Each function only concatenates strings and keeps no state, so
 * they can be called in any order.
 */
#include "Texts/FirstRun.h"

namespace tarnel::texts {

std::string welcomeTitle(std::string_view appName) {
    return "Welcome to " + std::string(appName);
}

// Nothing checks the numbers: stepOf(3, 2) still gives "Step 3 of 2".
std::string stepOf(int number, int count) {
    return "Step " + std::to_string(number) + " of " + std::to_string(count);
}

std::string launchAtLoginMessage(std::string_view appName) {
    return std::string(appName) +
           " opens quietly in the tray each time you start your computer. No session starts on "
           "its own.";
}

std::string closedLidSetUpMessage(std::string_view appName) {
    return "To stay awake with the lid closed, " + std::string(appName) +
           " installs a small system component. Your system asks for an administrator password "
           "once: it changes your sleep setting during a session and puts it back on its own "
           "afterwards.";
}

} // namespace tarnel::texts
