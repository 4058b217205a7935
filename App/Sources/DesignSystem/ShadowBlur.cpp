#include "DesignSystem/ShadowBlur.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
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

// One running-sum box pass along a row of `count` samples.
void boxRow(const float* source, float* target, int count, int radius) {
    const float scale = 1.0f / float(2 * radius + 1);
    float sum = 0;
    for (int offset = 0; offset <= radius && offset < count; ++offset) {
        sum += source[offset];
    }
    for (int position = 0; position < count; ++position) {
        target[position] = sum * scale;
        const int leaving = position - radius;
        const int entering = position + radius + 1;
        if (leaving >= 0) {
            sum -= source[leaving];
        }
        if (entering < count) {
            sum += source[entering];
        }
    }
}

// One box pass down `width` columns at once: a running sum per column, moved a row at a time, so
// that memory is read along its rows.
void boxColumns(const float* source, float* target, int width, int height, int radius,
                float* sums) {
    const float scale = 1.0f / float(2 * radius + 1);
    const auto row = [width](auto* image, int y) {
        return image + std::size_t(y) * std::size_t(width);
    };
    std::fill(sums, sums + width, 0.0f);
    for (int y = 0; y <= radius && y < height; ++y) {
        std::transform(sums, sums + width, row(source, y), sums, std::plus<>());
    }
    for (int y = 0; y < height; ++y) {
        std::transform(sums, sums + width, row(target, y),
                       [scale](float sum) { return sum * scale; });
        if (y - radius >= 0) {
            std::transform(sums, sums + width, row(source, y - radius), sums, std::minus<>());
        }
        if (y + radius + 1 < height) {
            std::transform(sums, sums + width, row(source, y + radius + 1), sums, std::plus<>());
        }
    }
}

// Columns are blurred in strips this wide: their two buffers stay small and are used again, where
// two more buffers of the whole image would each be fresh memory for the system to hand out page
// by page.
constexpr int kStripWidth = 32;

} // namespace

void gaussianBlur(QImage& coverage, double sigma) {
    if (sigma < 0.5 || coverage.isNull()) {
        return;
    }
    coverage = coverage.convertToFormat(QImage::Format_Alpha8);
    const int width = coverage.width();
    const int height = coverage.height();
    const auto radii = boxRadii(sigma);
    // The rows first, each through the two halves of a line buffer; kept as floats for the columns.
    const auto rows =
        std::make_unique_for_overwrite<float[]>(std::size_t(width) * std::size_t(height));
    std::vector<float> line(static_cast<std::size_t>(width) * 2);
    float* const in = line.data();
    float* const out = line.data() + width;
    for (int y = 0; y < height; ++y) {
        const uchar* samples = coverage.constScanLine(y);
        std::copy(samples, samples + width, in);
        boxRow(in, out, width, radii[0]);
        boxRow(out, in, width, radii[1]);
        boxRow(in, out, width, radii[2]);
        std::copy(out, out + width, &rows[std::size_t(y) * std::size_t(width)]);
    }
    const std::size_t stripSize = std::size_t(kStripWidth) * std::size_t(height);
    std::vector<float> strips(stripSize * 2);
    float* const first = strips.data();
    float* const second = strips.data() + stripSize;
    std::array<float, kStripWidth> sums{};
    for (int left = 0; left < width; left += kStripWidth) {
        const int strip = std::min(kStripWidth, width - left);
        for (int y = 0; y < height; ++y) {
            const float* source = &rows[std::size_t(y) * std::size_t(width) + std::size_t(left)];
            std::copy(source, source + strip, first + std::size_t(y) * std::size_t(strip));
        }
        boxColumns(first, second, strip, height, radii[0], sums.data());
        boxColumns(second, first, strip, height, radii[1], sums.data());
        boxColumns(first, second, strip, height, radii[2], sums.data());
        for (int y = 0; y < height; ++y) {
            const float* blurred = second + std::size_t(y) * std::size_t(strip);
            // Nothing is below zero but by the sums' rounding: adding a half rounds to the nearest
            // level.
            std::transform(blurred, blurred + strip, coverage.scanLine(y) + left, [](float value) {
                return uchar(std::clamp(int(value + 0.5f), 0, 255));
            });
        }
    }
}

} // namespace tarnel
