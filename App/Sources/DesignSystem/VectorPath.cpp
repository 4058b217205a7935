/*
 * Returns a scaled and moved copy of a path, transforming each element's used points and leaving
 * the input untouched.
 */
#include "DesignSystem/VectorPath.h"

#include <cstddef>

namespace tarnel {

VectorPath transformed(const VectorPath& path, double scale, double dx, double dy) {
    VectorPath result = path;
    for (PathElement& element : result) {
        // A curve uses three points, a close none, and a move or line one; unused slots keep their
        // zero values.
        const std::size_t used = element.kind == PathElement::Kind::curve   ? 3
                                 : element.kind == PathElement::Kind::close ? 0
                                                                            : 1;
        for (std::size_t index = 0; index < used; ++index) {
            PathPoint& point = element.points[index];
            point = {point.x * scale + dx, point.y * scale + dy};
        }
    }
    return result;
}

} // namespace tarnel
