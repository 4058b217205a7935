// Where the panel window opens: under a tray at the top of a screen, above one at the bottom,
// centred on the tray's point and kept inside the screen's available area; without a point, in the
// corner of the available area where the tray sits.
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

// The panel's top-left corner. `anchor` is a point at the tray; points outside every screen use the
// nearest screen. Without one the panel takes the tray's corner of the first screen's available
// area: the end of the desktop's bar that the area leaves out, where trays sit (the right end of a
// top or bottom bar, the bottom of a side bar), top-right when the area leaves nothing out.
// `screens` lists the primary screen first.
ScreenPoint panelOrigin(std::optional<ScreenPoint> anchor, PanelSize size,
                        std::span<const ScreenAreas> screens);

} // namespace tarnel
