#include "DesignSystem/ShadowBlur.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tarnel {

namespace {

constexpr int kPasses = 3;

// Box widths whose three passes approximate a Gaussian of `sigma`.
std::array<int, kPasses> boxRadii(double sigma) {
    const double ideal = std::sqrt(12 * sigma * sigma / kPasses + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    const double wanted =
        (12 * sigma * sigma - kPasses * lower * lower - 4 * kPasses * lower - 3 * kPasses) /
        (-4 * lower - 4);
    const int lowerCount = int(std::lround(wanted));
    std::array<int, kPasses> radii{};
    for (int pass = 0; pass < kPasses; ++pass) {
        radii[std::size_t(pass)] = ((pass < lowerCount ? lower : upper) - 1) / 2;
    }
    return radii;
}

// One running-sum box pass along a line of `count` samples, `stride` apart.
void boxLine(const float* source, float* target, int count, int stride, int radius) {
    const float scale = 1.0f / float(2 * radius + 1);
    float sum = 0;
    for (int offset = 0; offset <= radius && offset < count; ++offset) {
        sum += source[offset * stride];
    }
    for (int position = 0; position < count; ++position) {
        target[position * stride] = sum * scale;
        const int leaving = position - radius;
        const int entering = position + radius + 1;
        if (leaving >= 0) {
            sum -= source[leaving * stride];
        }
        if (entering < count) {
            sum += source[entering * stride];
        }
    }
}

} // namespace

void gaussianBlur(QImage& coverage, double sigma) {
    if (sigma < 0.5 || coverage.isNull()) {
        return;
    }
    coverage = coverage.convertToFormat(QImage::Format_Alpha8);
    const int width = coverage.width();
    const int height = coverage.height();
    std::vector<float> pixels(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const uchar* line = coverage.constScanLine(y);
        std::copy(line, line + width, &pixels[std::size_t(y) * width]);
    }
    std::vector<float> scratch(pixels.size());
    for (int radius : boxRadii(sigma)) {
        for (int y = 0; y < height; ++y) {
            const std::size_t row = std::size_t(y) * width;
            boxLine(&pixels[row], &scratch[row], width, 1, radius);
        }
        for (int x = 0; x < width; ++x) {
            boxLine(&scratch[std::size_t(x)], &pixels[std::size_t(x)], height, width, radius);
        }
    }
    for (int y = 0; y < height; ++y) {
        const float* pixel = &pixels[std::size_t(y) * width];
        std::transform(pixel, pixel + width, coverage.scanLine(y), [](float value) {
            return uchar(std::clamp(int(std::lround(value)), 0, 255));
        });
    }
}

} // namespace tarnel
