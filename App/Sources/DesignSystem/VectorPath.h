// A toolkit-free vector path (moves, lines, cubic curves, closes) that the brand drawings are
// built into; the Qt side turns it into a painter path.
#pragma once

#include <array>
#include <vector>

namespace tarnel {

struct PathPoint {
    double x;
    double y;
    friend constexpr bool operator==(const PathPoint&, const PathPoint&) = default;
};

struct PathElement {
    enum class Kind { move, line, curve, close };
    Kind kind;
    // move and line use the first point; a curve holds both control points and then its end.
    std::array<PathPoint, 3> points{};
    friend constexpr bool operator==(const PathElement&, const PathElement&) = default;
};

using VectorPath = std::vector<PathElement>;

// Scaled by `scale` about the origin, then moved by (dx, dy).
VectorPath transformed(const VectorPath& path, double scale, double dx, double dy);

} // namespace tarnel
