// The two brand images as vector paths: the wordmark, stored as path data and read once, and the
// brand mark of the tray icon, built from lines and curves. Both scale to any size.
#pragma once

#include "DesignSystem/VectorPath.h"

#include <span>
#include <string_view>

namespace tarnel {

// Where a drawing lands inside a rectangle: each design point p becomes p × scale + (dx, dy).
struct Placement {
    double scale;
    double dx;
    double dy;
    friend constexpr bool operator==(const Placement&, const Placement&) = default;
};

struct Rect {
    double x;
    double y;
    double width;
    double height;
};

namespace BrandLogo {
inline constexpr double designWidth = 1300;
inline constexpr double designHeight = 255;

std::span<const std::string_view> pathData();
// Read once, on first use, and shared afterwards.
const VectorPath& path();
// The largest placement that keeps the proportions, centred in `rect`.
Placement fitting(Rect rect);
} // namespace BrandLogo

namespace BrandMark {
inline constexpr double designWidth = 456.7;
inline constexpr double designHeight = 252.13;

VectorPath wing();
VectorPath base();
// The wing and the base as two closed subpaths, scaled to `width` about the drawing's origin.
VectorPath path(double width);
double height(double forWidth);
} // namespace BrandMark

} // namespace tarnel
