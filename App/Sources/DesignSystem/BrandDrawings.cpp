/*
 * Turns the brand images into vector paths. The wordmark is stored as SVG path strings; they are
 * parsed into one shared path on first use. fitting() centres that path in a rectangle at the
 * largest uniform scale. The brand mark is built in design units from a wing subpath and a base
 * subpath, and path() scales both together to a requested width.
 */
#include "DesignSystem/BrandDrawings.h"

#include "DesignSystem/SVGPath.h"

#include <algorithm>
#include <array>

namespace tarnel {

namespace {

// The name in geometric capitals, each letter one closed outline with its counters wound the
// other way, so both fill rules draw it alike.
constexpr std::array<std::string_view, 8> kWordmark{
    "M0 0H200V46H123V255H77V46H0Z",
    "M222 255L302 0H362L442 255H392L372 190H292L272 255Z",
    "M357.5 145L332 63.7L306.5 145Z",
    "M464 0H584C639 0 669 35 669 80C669 120 644 148 609 155L674 255H619L559 160H510V255H464Z",
    "M510 44V116H582C607 116 622 100 622 80C622 60 607 44 582 44Z",
    "M696 255V0H744L848 170V0H896V255H848L744 85V255Z",
    "M918 0H1098V44H964V105H1083V149H964V211H1103V255H918Z",
    "M1125 0H1171V211H1300V255H1125Z",
};

using Kind = PathElement::Kind;

// Each helper returns one element: move and line carry one point, curve carries two control points
// then its end point, and close carries none.
PathElement moveTo(double x, double y) {
    return {Kind::move, {{{x, y}}}};
}
PathElement lineTo(double x, double y) {
    return {Kind::line, {{{x, y}}}};
}
PathElement curveTo(PathPoint first, PathPoint second, PathPoint end) {
    return {Kind::curve, {first, second, end}};
}
PathElement closePath() {
    return {Kind::close};
}

} // namespace

std::span<const std::string_view> BrandLogo::pathData() {
    return kWordmark;
}

const VectorPath& BrandLogo::path() {
    // A function-local static is built once, on the first call, and later calls return the same
    // path. The strings are appended in array order, so each letter's counter follows its outline.
    static const VectorPath shared = [] {
        VectorPath built;
        for (std::string_view data : kWordmark) {
            SVGPath::append(data, built);
        }
        return built;
    }();
    return shared;
}

Placement BrandLogo::fitting(Rect rect) {
    // The smaller ratio wins so that the whole design fits. For a 650×255 rect at the origin, the
    // ratios are 1 and 0.5, so scale is 0.5, dx is 325 − 325 = 0 and dy is 127.5 − 63.75 = 63.75.
    const double scale = std::min(rect.height / designHeight, rect.width / designWidth);
    return {scale, rect.x + rect.width / 2 - scale * designWidth / 2,
            rect.y + rect.height / 2 - scale * designHeight / 2};
}

// An arch rising over the base: the open lid of a wakeful machine.
VectorPath BrandMark::wing() {
    // The outer arc runs from (40,180) over the apex (228.35,0), half of designWidth, down to
    // (416.7,180). The inner arc returns 50 units lower, giving a band 50 wide.
    return {moveTo(40, 180),
            curveTo({40, 80}, {130, 0}, {228.35, 0}),
            curveTo({326.7, 0}, {416.7, 80}, {416.7, 180}),
            lineTo(366.7, 180),
            curveTo({366.7, 110}, {300, 50}, {228.35, 50}),
            curveTo({156.7, 50}, {90, 110}, {90, 180}),
            closePath()};
}

VectorPath BrandMark::base() {
    // The top edge at y = 205 is straight, and two curves round the lower corners down to
    // designHeight.
    return {moveTo(0, 205),
            lineTo(designWidth, 205),
            curveTo({designWidth, 231}, {446, designHeight}, {420, designHeight}),
            lineTo(36.7, designHeight),
            curveTo({10.7, designHeight}, {0, 231}, {0, 205}),
            closePath()};
}

VectorPath BrandMark::path(double width) {
    VectorPath combined = wing();
    const VectorPath lower = base();
    combined.insert(combined.end(), lower.begin(), lower.end());
    // Both subpaths are scaled about the origin with no offset. For a width of 91.34 the scale is
    // 0.2, and height() gives 252.13 × 0.2 = 50.426.
    return transformed(combined, width / designWidth, 0, 0);
}

double BrandMark::height(double forWidth) {
    return forWidth * designHeight / designWidth;
}

} // namespace tarnel
