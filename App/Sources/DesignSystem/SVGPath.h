// Reads the subset of SVG path data the wordmark is stored in: absolute M, L, H, V, C and Z.
// Malformed data never fails: it yields zeros or ends the reading early.
#pragma once

#include "DesignSystem/VectorPath.h"

#include <string_view>

namespace tarnel::SVGPath {

// Appends the drawing of `data` (UTF-8) to `path`.
void append(std::string_view data, VectorPath& path);

} // namespace tarnel::SVGPath
