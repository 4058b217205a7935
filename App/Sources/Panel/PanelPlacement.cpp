#include "Panel/PanelPlacement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tarnel {

namespace {

// Hosts may send any coordinates; the square of a distance between two 32-bit points can pass the
// 64-bit range, so it is compared as a double, which only needs to order the screens.
double distanceSquared(ScreenRect rect, ScreenPoint point) {
    const auto clampedX =
        std::clamp<std::int64_t>(point.x, rect.x, std::int64_t{rect.x} + rect.width);
    const auto clampedY =
        std::clamp<std::int64_t>(point.y, rect.y, std::int64_t{rect.y} + rect.height);
    const auto dx = static_cast<double>(clampedX - point.x);
    const auto dy = static_cast<double>(clampedY - point.y);
    return dx * dx + dy * dy;
}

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

int clampInto(std::int64_t value, int low, std::int64_t length, int size) {
    const std::int64_t high = std::max<std::int64_t>(low, low + length - size);
    return static_cast<int>(std::clamp<std::int64_t>(value, low, high));
}

} // namespace

bool ScreenRect::contains(ScreenPoint point) const {
    return point.x >= x && point.y >= y && std::int64_t{point.x} < std::int64_t{x} + width &&
           std::int64_t{point.y} < std::int64_t{y} + height;
}

ScreenPoint panelOrigin(std::optional<ScreenPoint> anchor, ScreenPoint cursor, PanelSize size,
                        std::span<const ScreenAreas> screens) {
    const ScreenPoint point = anchor.value_or(cursor);
    const ScreenAreas* screen = screenFor(point, screens);
    if (screen == nullptr) {
        return point;
    }
    const ScreenRect& area = screen->available;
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
