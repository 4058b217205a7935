/*
 * Picks the panel's top-left corner on the screen nearest the tray's point, or in the tray's
 * corner when no point is known. The arithmetic runs in 64 bits so that host coordinates near the
 * ends of `int` cannot overflow; every result then goes through `clampInto`, which brings it back
 * into the available area before narrowing it to `int`.
 */
#include "Panel/PanelPlacement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tarnel {

namespace {

// Hosts may send any coordinates; the square of a distance between two 32-bit points can pass the
// 64-bit range, so it is compared as a double, which only needs to order the screens.
double distanceSquared(ScreenRect rect, ScreenPoint point) {
    // The point is clamped into the rectangle, edge included, so the distance is zero inside it;
    // for x from 0 to 100 and a point at x 150, the clamp gives 100 and dx is -50.
    const auto clampedX =
        std::clamp<std::int64_t>(point.x, rect.x, std::int64_t{rect.x} + rect.width);
    const auto clampedY =
        std::clamp<std::int64_t>(point.y, rect.y, std::int64_t{rect.y} + rect.height);
    const auto dx = static_cast<double>(clampedX - point.x);
    const auto dy = static_cast<double>(clampedY - point.y);
    return dx * dx + dy * dy;
}

// The first screen holding the point wins at once; otherwise the nearest one, with ties kept by
// the earlier screen since the comparison is strict. An empty list gives null.
const ScreenAreas* screenFor(ScreenPoint point, std::span<const ScreenAreas> screens) {
    const ScreenAreas* nearest = nullptr;
    auto best = std::numeric_limits<double>::infinity();
    for (const ScreenAreas& screen : screens) {
        if (screen.geometry.contains(point)) {
            return &screen;
        }
        const auto distance = distanceSquared(screen.geometry, point);
        if (distance < best) {
            best = distance;
            nearest = &screen;
        }
    }
    return nearest;
}

// `high` never falls below `low`, so a panel wider than the span pins to `low`. With `low` 8,
// `length` 1904 and `size` 360, values clamp into 8 to 1552.
int clampInto(std::int64_t value, int low, std::int64_t length, int size) {
    const std::int64_t high = std::max<std::int64_t>(low, low + length - size);
    return static_cast<int>(std::clamp<std::int64_t>(value, low, high));
}

// The bars of a desktop are what its available area leaves out of the screen.
struct BarEdges {
    std::int64_t top = 0;
    std::int64_t bottom = 0;
    std::int64_t left = 0;
    std::int64_t right = 0;
};

BarEdges barEdges(const ScreenAreas& screen) {
    const ScreenRect& whole = screen.geometry;
    const ScreenRect& area = screen.available;
    return BarEdges{
        .top = std::int64_t{area.y} - whole.y,
        .bottom = (std::int64_t{whole.y} + whole.height) - (std::int64_t{area.y} + area.height),
        .left = std::int64_t{area.x} - whole.x,
        .right = (std::int64_t{whole.x} + whole.width) - (std::int64_t{area.x} + area.width),
    };
}

// Horizontal bars take precedence: the panel goes to the bottom only when the bottom bar is
// thicker, so equal top and bottom bars put it at the top. With side bars only, it goes to the
// bottom, on the left when the left bar is thicker.
ScreenPoint trayCornerOrigin(const ScreenAreas& screen, PanelSize size) {
    const BarEdges bars = barEdges(screen);
    bool atBottom = false;
    bool atLeft = false;
    if (bars.top > 0 || bars.bottom > 0) {
        atBottom = bars.bottom > bars.top;
    } else if (bars.left > 0 || bars.right > 0) {
        atBottom = true;
        atLeft = bars.left > bars.right;
    }
    const ScreenRect& area = screen.available;
    const std::int64_t x =
        atLeft ? std::int64_t{area.x} + kPanelScreenMargin
               : std::int64_t{area.x} + area.width - kPanelScreenMargin - size.width;
    // At the bottom the panel sits flush on the available area's lower edge, with no tray gap: on
    // a 1080-high screen with a 40-pixel bottom bar, y is 1040 minus the height.
    const std::int64_t y =
        atBottom ? std::int64_t{area.y} + area.height - size.height : std::int64_t{area.y};
    return ScreenPoint{
        clampInto(x, area.x + kPanelScreenMargin, area.width - 2 * kPanelScreenMargin, size.width),
        clampInto(y, area.y, area.height, size.height)};
}

} // namespace

// Half-open: a point on the right or bottom edge lies outside, so two screens side by side never
// both contain it.
bool ScreenRect::contains(ScreenPoint point) const {
    return point.x >= x && point.y >= y && std::int64_t{point.x} < std::int64_t{x} + width &&
           std::int64_t{point.y} < std::int64_t{y} + height;
}

ScreenPoint panelOrigin(std::optional<ScreenPoint> anchor, PanelSize size,
                        std::span<const ScreenAreas> screens) {
    if (!anchor) {
        // With no screens the origin is (0, 0).
        return screens.empty() ? ScreenPoint{} : trayCornerOrigin(screens.front(), size);
    }
    const ScreenPoint point = *anchor;
    const ScreenAreas* screen = screenFor(point, screens);
    // `screenFor` returns null only when there are no screens; the anchor is then used as it is.
    if (screen == nullptr) {
        return point;
    }
    const ScreenRect& area = screen->available;
    // The side is judged against the middle of the whole screen, not of the available area: on a
    // 1080-high screen the middle is 540, so a point at y 1060 puts the panel above it, at 1060
    // minus 6 minus the height.
    const std::int64_t middle = std::int64_t{screen->geometry.y} + screen->geometry.height / 2;
    const bool trayAtBottom = point.y >= middle;
    const std::int64_t x = std::int64_t{point.x} - size.width / 2;
    const std::int64_t y = trayAtBottom ? std::int64_t{point.y} - kPanelTrayGap - size.height
                                        : std::int64_t{point.y} + kPanelTrayGap;
    // On an area too narrow for both margins the left one wins, as the clamp pins to its low end.
    const int left =
        clampInto(x, area.x + kPanelScreenMargin, area.width - 2 * kPanelScreenMargin, size.width);
    return ScreenPoint{left, clampInto(y, area.y, area.height, size.height)};
}

} // namespace tarnel
