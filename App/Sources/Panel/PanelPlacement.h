// Where the panel window opens: under a tray at the top of a screen, above one at the bottom,
// centred on the activation point and kept inside the screen's available area.
#pragma once

#include <optional>
#include <span>

namespace tarnel {

struct ScreenPoint {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool contains(ScreenPoint point) const;
    friend constexpr bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct ScreenAreas {
    ScreenRect geometry;
    // Without the panels and docks of the desktop.
    ScreenRect available;
};

struct PanelSize {
    int width = 0;
    int height = 0;
};

// The gap between the tray and the panel's edge.
inline constexpr int kPanelTrayGap = 6;
// The panel never reaches the left or right edge of the available area closer than this.
inline constexpr int kPanelScreenMargin = 8;

// The panel's top-left corner. `anchor` is the tray's activation point, absent when the host did
// not give one (the cursor stands in then). Points outside every screen use the nearest screen.
ScreenPoint panelOrigin(std::optional<ScreenPoint> anchor, ScreenPoint cursor, PanelSize size,
                        std::span<const ScreenAreas> screens);

} // namespace tarnel
