// The tray item's mark, white on a dark tray and black on a light one, following the desktop's
// scheme as it changes.
#pragma once

#include "MenuBar/StatusItem.h"
#include "System/Monitors/DesktopAppearance.h"

#include <optional>

namespace tarnel {

// Sets the item's mark for the scheme now and again at every change, for as long as both live.
void followDesktopScheme(StatusItem& item, DesktopAppearance& appearance);

// Whether the tray the status item sits in is dark: GNOME Shell's top bar is dark whatever the
// scheme; elsewhere the tray follows the scheme the desktop states, and where it states none it is
// taken as dark, as most bars are by default (the mark keeps a rim that reads on a light one).
bool trayIsDark(std::optional<bool> statedSchemeIsDark);

} // namespace tarnel
