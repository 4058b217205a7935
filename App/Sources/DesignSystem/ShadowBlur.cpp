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

// One running-sum box pass along lines of `count` samples of `channels` channels, `stride` apart.
void boxLine(const float* source, float* target, int count, int stride, int channels, int radius) {
    const float scale = 1.0f / float(2 * radius + 1);
    for (int channel = 0; channel < channels; ++channel) {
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
    // A shadow's colour is the same everywhere: only its coverage needs blurring, a quarter of
    // the work.
    const bool alphaOnly = image.format() == QImage::Format_Alpha8;
    if (!alphaOnly) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    const int channels = alphaOnly ? 1 : 4;
    const int width = image.width();
    const int height = image.height();
    std::vector<float> pixels(std::size_t(width) * height * channels);
    for (int y = 0; y < height; ++y) {
        float* pixel = &pixels[std::size_t(y) * width * channels];
        if (alphaOnly) {
            const uchar* line = image.constScanLine(y);
            std::copy(line, line + width, pixel);
            continue;
        }
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x, pixel += channels) {
            pixel[0] = float(qRed(line[x]));
            pixel[1] = float(qGreen(line[x]));
            pixel[2] = float(qBlue(line[x]));
            pixel[3] = float(qAlpha(line[x]));
        }
    }
    std::vector<float> scratch(pixels.size());
    for (int radius : boxRadii(sigma)) {
        for (int y = 0; y < height; ++y) {
            const std::size_t row = std::size_t(y) * width * channels;
            boxLine(&pixels[row], &scratch[row], width, channels, channels, radius);
        }
        for (int x = 0; x < width; ++x) {
            const std::size_t column = std::size_t(x) * channels;
            boxLine(&scratch[column], &pixels[column], height, width * channels, channels, radius);
        }
    }
    const auto channel = [](float value) {
        return std::clamp(int(std::lround(value)), 0, 255);
    };
    for (int y = 0; y < height; ++y) {
        const float* pixel = &pixels[std::size_t(y) * width * channels];
        if (alphaOnly) {
            uchar* line = image.scanLine(y);
            std::transform(pixel, pixel + width, line,
                           [&](float value) { return uchar(channel(value)); });
            continue;
        }
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, pixel += channels) {
            line[x] =
                qRgba(channel(pixel[0]), channel(pixel[1]), channel(pixel[2]), channel(pixel[3]));
        }
    }
}

} // namespace tarnel
