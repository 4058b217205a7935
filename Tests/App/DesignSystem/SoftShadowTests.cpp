#include "CaseName.h"
#include "DesignSystem/ShadowBlur.h"
#include "QuickTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <numeric>

namespace tarnel::test {
namespace {

// A rounded shape with a hard edge, symmetric about the image's centre lines and far from its
// borders, at the alpha of a shadow.
QImage shape() {
    QImage image(120, 90, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 200));
    painter.drawRoundedRect(QRectF(30, 20, 60, 50), 12, 12);
    painter.end();
    return image.convertToFormat(QImage::Format_Alpha8);
}

long long totalCoverage(const QImage& coverage) {
    long long total = 0;
    for (int y = 0; y < coverage.height(); ++y) {
        const uchar* line = coverage.constScanLine(y);
        total = std::accumulate(line, line + coverage.width(), total);
    }
    return total;
}

// The blur spreads the shape's edge over several pixels, in every direction alike, and keeps how
// much it covers: a shadow is as dark as its shape, only softer.
TEST(ShadowBlurTest, SpreadsTheEdgeEvenlyAndKeepsTheCoverage) {
    const QImage sharp = shape();
    QImage blurred = sharp;
    gaussianBlur(blurred, 9);
    ASSERT_EQ(blurred.format(), QImage::Format_Alpha8);
    ASSERT_EQ(blurred.size(), sharp.size());
    const auto at = [&blurred](int x, int y) {
        return int(blurred.constScanLine(y)[x]);
    };
    EXPECT_GT(at(30, 45), 20);
    EXPECT_LT(at(30, 45), 180);
    EXPECT_GT(at(22, 45), 0);
    EXPECT_NEAR(at(60, 45), 200, 2);
    int furthest = 0;
    for (int y = 0; y < blurred.height(); ++y) {
        for (int x = 0; x < blurred.width(); ++x) {
            furthest = std::max({furthest, std::abs(at(x, y) - at(blurred.width() - 1 - x, y)),
                                 std::abs(at(x, y) - at(x, blurred.height() - 1 - y))});
        }
    }
    EXPECT_LE(furthest, 1);
    const double kept = double(totalCoverage(blurred)) / double(totalCoverage(sharp));
    EXPECT_NEAR(kept, 1.0, 0.01);
}

struct BlurSizeCase {
    const char* name;
    int width;
    int height;
    double sigma;
};
TARNEL_PRINTS_CASE_NAME(BlurSizeCase)

class ShadowBlurSizeTest : public ::testing::TestWithParam<BlurSizeCase> {};

QImage transposed(const QImage& image) {
    QImage result(image.height(), image.width(), QImage::Format_Alpha8);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            result.scanLine(x)[y] = image.constScanLine(y)[x];
        }
    }
    return result;
}

// Rows and columns are blurred by different loops, the columns in strips of a fixed width: any
// size, however thin or however much smaller than the blur, is blurred down its columns as along
// its rows.
TEST_P(ShadowBlurSizeTest, BlursDownTheColumnsAsAlongTheRows) {
    const BlurSizeCase& size = GetParam();
    QImage sharp(size.width, size.height, QImage::Format_Alpha8);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            sharp.scanLine(y)[x] = uchar((x * 37 + y * 91 + x * y * 13) % 256);
        }
    }
    QImage blurred = sharp;
    gaussianBlur(blurred, size.sigma);
    QImage blurredAcross = transposed(sharp);
    gaussianBlur(blurredAcross, size.sigma);
    ASSERT_EQ(blurred.size(), sharp.size());
    const QImage back = transposed(blurredAcross);
    int furthest = 0;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            furthest = std::max(
                furthest, std::abs(int(blurred.constScanLine(y)[x]) - back.constScanLine(y)[x]));
        }
    }
    EXPECT_LE(furthest, 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShadowBlurSizeTest,
                         ::testing::Values(BlurSizeCase{"onePixel", 1, 1, 3},
                                           BlurSizeCase{"oneRow", 9, 1, 2},
                                           BlurSizeCase{"narrowerThanAStrip", 31, 5, 2},
                                           BlurSizeCase{"aStripAndOneColumn", 33, 40, 4},
                                           BlurSizeCase{"severalStrips", 97, 70, 9},
                                           BlurSizeCase{"smallerThanTheBlur", 10, 12, 20}),
                         byName<BlurSizeCase>);

QString glow(const QString& colour) {
    return QStringLiteral(R"(Item {
        SoftShadow {
            objectName: "glow"; width: 200; height: 160; margin: 40; cornerRadius: 30
            color: "%1"; shadows: [{ "opacity": 0.8, "blur": 24, "x": 0, "y": 0 }]
        }
    })")
        .arg(colour);
}

QImage drawn(QuickScene& scene) {
    EXPECT_TRUE(waitForFrame(scene.window()));
    return scene.window().grabWindow().convertToFormat(QImage::Format_ARGB32);
}

struct RecolourCase {
    const char* name;
    const char* from;
    const char* to;
};
TARNEL_PRINTS_CASE_NAME(RecolourCase)

// A glow moving between palettes is tinted again rather than blurred again: it must look exactly
// as one drawn in its new colour from the start, in its core and along its soft edge.
class SoftShadowRecolourTest : public ::testing::TestWithParam<RecolourCase> {};

TEST_P(SoftShadowRecolourTest, LooksAsOneDrawnInTheNewColour) {
    ASSERT_TRUE(ensureQuickApplication());
    QuickScene moved(glow(GetParam().from));
    ASSERT_TRUE(moved.ok()) << moved.errors().toStdString();
    const QImage before = drawn(moved);
    moved.item("glow")->setProperty("color", QColor(GetParam().to));
    const QImage after = drawn(moved);

    QuickScene fresh(glow(GetParam().to));
    ASSERT_TRUE(fresh.ok()) << fresh.errors().toStdString();
    const QImage expected = drawn(fresh);
    ASSERT_EQ(after.size(), expected.size());
    EXPECT_NE(after, before);
    EXPECT_EQ(after, expected);
    // The tint is the colour itself: where the glow is strongest, it shows at the shadow's opacity
    // over the scene.
    const QColor colour(GetParam().to);
    const QColor core = expected.pixelColor(100, 80);
    const QColor scene = expected.pixelColor(2, 2);
    const double opacity = 0.8 * colour.alphaF();
    for (const auto& [actual, wanted, under] :
         {std::tuple{core.red(), colour.red(), scene.red()},
          std::tuple{core.green(), colour.green(), scene.green()},
          std::tuple{core.blue(), colour.blue(), scene.blue()}}) {
        EXPECT_NEAR(actual, wanted * opacity + under * (1 - opacity), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Colours, SoftShadowRecolourTest,
                         ::testing::Values(RecolourCase{"sameAlpha", "#e0a040", "#3070d0"},
                                           RecolourCase{"newAlpha", "#e0a040", "#803070d0"},
                                           RecolourCase{"fromTranslucent", "#80e0a040", "#3070d0"}),
                         byName<RecolourCase>);

} // namespace
} // namespace tarnel::test
