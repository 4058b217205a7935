// An approximate Gaussian blur (three box passes) of what a one-coloured drawing covers, used for
// the soft shadows and the backdrop's glow, whose colour is the same everywhere.
#pragma once

class QImage;

namespace tarnel {

// Blurs `coverage` in place with the standard deviation `sigma` in pixels; it comes back as
// `QImage::Format_Alpha8`.
void gaussianBlur(QImage& coverage, double sigma);

} // namespace tarnel
