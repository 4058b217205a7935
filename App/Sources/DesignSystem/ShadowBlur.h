// An approximate Gaussian blur (three box passes) of a premultiplied image, used for the soft
// shadows and the backdrop's glow.
#pragma once

class QImage;

namespace tarnel {

// Blurs `image` (premultiplied ARGB) in place with the standard deviation `sigma` in pixels.
void gaussianBlur(QImage& image, double sigma);

} // namespace tarnel
