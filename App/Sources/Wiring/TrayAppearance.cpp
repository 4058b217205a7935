#include "Wiring/TrayAppearance.h"

#include <cstdlib>
#include <string_view>

namespace tarnel {

void followDesktopScheme(StatusItem& item, DesktopAppearance& appearance) {
    const auto follow = [&item, &appearance] {
        item.setDarkAppearance(trayIsDark(appearance.isDark()));
    };
    follow();
    QObject::connect(&appearance, &DesktopAppearance::changed, &item, follow);
}

bool trayIsDark(bool schemeIsDark) {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return schemeIsDark || (desktop != nullptr &&
                            std::string_view(desktop).find("GNOME") != std::string_view::npos);
}

} // namespace tarnel
