// An approximate Gaussian blur (three box passes) of a premultiplied image, used for the soft
// shadows and the backdrop's glow.
#pragma once

class QImage;

namespace tarnel {

// Blurs `image` in place with the standard deviation `sigma` in pixels: premultiplied ARGB, or
// only the coverage of a one-coloured drawing (`QImage::Format_Alpha8`), which keeps its format.
void gaussianBlur(QImage& image, double sigma);

} // namespace tarnel
