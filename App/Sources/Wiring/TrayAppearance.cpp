/*
 * Sets the status item's dark flag from the desktop appearance, now and at each change.
 */
#include "Wiring/TrayAppearance.h"

#include <cstdlib>
#include <string_view>

namespace tarnel {

void followDesktopScheme(StatusItem& item, DesktopAppearance& appearance) {
    const auto follow = [&item, &appearance] {
        item.setDarkAppearance(trayIsDark(appearance.statedDark()));
    };
    follow();
    // With item as context, the connection ends when the item is destroyed.
    QObject::connect(&appearance, &DesktopAppearance::changed, &item, follow);
}

bool trayIsDark(std::optional<bool> statedSchemeIsDark) {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    // A stated light scheme with XDG_CURRENT_DESKTOP "ubuntu:GNOME" still gives dark; stated light
    // elsewhere gives light; no stated scheme gives dark.
    return statedSchemeIsDark.value_or(true) ||
           (desktop != nullptr &&
            std::string_view(desktop).find("GNOME") != std::string_view::npos);
}

} // namespace tarnel
