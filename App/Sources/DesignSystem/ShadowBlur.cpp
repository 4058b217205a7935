#include "DesignSystem/ShadowBlur.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tarnel {

namespace {

constexpr int kPasses = 3;
constexpr int kChannels = 4;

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

// One running-sum box pass along lines of `count` samples, `stride` apart.
void boxLine(const float* source, float* target, int count, int stride, int radius) {
    const float scale = 1.0f / float(2 * radius + 1);
    for (int channel = 0; channel < kChannels; ++channel) {
        float sum = 0;
        for (int offset = -radius; offset <= radius; ++offset) {
            const int index = std::clamp(offset, 0, count - 1);
            sum += offset < 0 || offset >= count ? 0 : source[index * stride + channel];
        }
        for (int position = 0; position < count; ++position) {
            target[position * stride + channel] = sum * scale;
            const int leaving = position - radius;
            const int entering = position + radius + 1;
            if (leaving >= 0) {
                sum -= source[leaving * stride + channel];
            }
            if (entering < count) {
                sum += source[entering * stride + channel];
            }
        }
    }
}

} // namespace

void gaussianBlur(QImage& image, double sigma) {
    if (sigma < 0.5 || image.isNull()) {
        return;
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    std::vector<float> pixels(std::size_t(width) * height * kChannels);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            float* pixel = &pixels[(std::size_t(y) * width + x) * kChannels];
            pixel[0] = float(qRed(line[x]));
            pixel[1] = float(qGreen(line[x]));
            pixel[2] = float(qBlue(line[x]));
            pixel[3] = float(qAlpha(line[x]));
        }
    }
    std::vector<float> scratch(pixels.size());
    for (int radius : boxRadii(sigma)) {
        for (int y = 0; y < height; ++y) {
            const std::size_t row = std::size_t(y) * width * kChannels;
            boxLine(&pixels[row], &scratch[row], width, kChannels, radius);
        }
        for (int x = 0; x < width; ++x) {
            const std::size_t column = std::size_t(x) * kChannels;
            boxLine(&scratch[column], &pixels[column], height, width * kChannels, radius);
        }
    }
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float* pixel = &pixels[(std::size_t(y) * width + x) * kChannels];
            const auto channel = [](float value) {
                return std::clamp(int(std::lround(value)), 0, 255);
            };
            line[x] =
                qRgba(channel(pixel[0]), channel(pixel[1]), channel(pixel[2]), channel(pixel[3]));
        }
    }
}

} // namespace tarnel
