#include "CaseName.h"
#include "DesignSystem/QuickDrawings.h"
#include "DesignSystem/ShadowBlur.h"
#include "QuickTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <numeric>
#include <utility>
#include <vector>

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
    const QImage before = nextFrame(moved.window());
    moved.item("glow")->setProperty("color", QColor(GetParam().to));
    const QImage after = nextFrame(moved.window());

    QuickScene fresh(glow(GetParam().to));
    ASSERT_TRUE(fresh.ok()) << fresh.errors().toStdString();
    const QImage expected = nextFrame(fresh.window());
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

struct ShadowCopy {
    double opacity;
    double blur;
    double x;
    double y;
};

struct DrawingCase {
    const char* name;
    qreal ratio;
    QSizeF size;
    double margin;
    double cornerRadius;
    double shapeInset;
    std::vector<ShadowCopy> copies;
    bool punchOut;
    QRectF clipRect;
    double clipRadius;
    QColor colour;
    bool stretches;
    int tolerance;
};
TARNEL_PRINTS_CASE_NAME(DrawingCase)

QPainterPath roundedShape(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The drawing at its most exact: every copy drawn and blurred at the device's own
// resolution, tinted, the card punched out and what lies outside the clip erased.
QImage atDeviceResolution(const DrawingCase& drawing) {
    const qreal ratio = drawing.ratio;
    const QSize pixels(int(std::ceil(drawing.size.width() * ratio)),
                       int(std::ceil(drawing.size.height() * ratio)));
    const QRectF frame(QPointF(drawing.margin, drawing.margin),
                       drawing.size - QSizeF(2 * drawing.margin, 2 * drawing.margin));
    QImage coverage(pixels, QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    for (const ShadowCopy& copy : drawing.copies) {
        QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        QPainter shape(&layer);
        shape.setRenderHint(QPainter::Antialiasing);
        shape.scale(ratio, ratio);
        const double inset = drawing.shapeInset;
        shape.fillPath(
            roundedShape(frame.adjusted(inset, inset, -inset, -inset).translated(copy.x, copy.y),
                         drawing.cornerRadius - inset),
            QColor(0, 0, 0, qRound(255 * drawing.colour.alphaF() * copy.opacity)));
        shape.end();
        gaussianBlur(layer, copy.blur / 2 * ratio);
        QPainter combine(&coverage);
        combine.drawImage(0, 0, layer);
    }
    QPainter painter(&coverage);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(coverage.rect(), QColor(drawing.colour.rgb()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ratio, ratio);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    if (drawing.punchOut) {
        painter.fillPath(roundedShape(frame, drawing.cornerRadius), Qt::black);
    }
    if (drawing.clipRect.isValid()) {
        QPainterPath outside = roundedShape(drawing.clipRect, drawing.clipRadius);
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(QRectF(QPointF(0, 0), drawing.size).united(drawing.clipRect));
        painter.fillPath(outside, Qt::black);
    }
    painter.end();
    return coverage;
}

// The most that a channel (alpha among them) of a pixel of `actual` differs from `expected`'s, in
// levels, and where; both of one size and format.
std::pair<int, QPoint> furthestDifference(const QImage& actual, const QImage& expected) {
    int furthest = 0;
    QPoint where;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            const int difference =
                std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                          std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            if (difference > furthest) {
                furthest = difference;
                where = QPoint(x, y);
            }
        }
    }
    return {furthest, where};
}

// The drawing as the scene graph lays it over the item: the stretched column and row repeated
// over what the image lacks.
QImage laidOut(const DrawnItem::Drawing& drawing, qreal ratio) {
    const QSize whole = (drawing.rect.size() * ratio).toSize();
    const QImage& image = drawing.image;
    const int extraX = whole.width() - image.width();
    const int extraY = whole.height() - image.height();
    const auto source = [](int at, int stretch, int extra) {
        if (stretch < 0 || at <= stretch) {
            return at;
        }
        return at <= stretch + extra ? stretch : at - extra;
    };
    QImage result(whole, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            result.setPixel(x, y,
                            image.pixel(source(x, drawing.stretch.x(), extraX),
                                        source(y, drawing.stretch.y(), extraY)));
        }
    }
    return result;
}

// A shadow item with the inputs of `drawing`.
void setUp(SoftShadow& shadow, const DrawingCase& drawing) {
    shadow.setSize(drawing.size);
    QVariantList copies;
    for (const ShadowCopy& copy : drawing.copies) {
        copies.append(QVariantMap{
            {"opacity", copy.opacity}, {"blur", copy.blur}, {"x", copy.x}, {"y", copy.y}});
    }
    shadow.setProperty("shadows", copies);
    shadow.setProperty("margin", drawing.margin);
    shadow.setProperty("cornerRadius", drawing.cornerRadius);
    shadow.setProperty("shapeInset", drawing.shapeInset);
    shadow.setProperty("punchOut", drawing.punchOut);
    shadow.setProperty("clipRect", drawing.clipRect);
    shadow.setProperty("clipRadius", drawing.clipRadius);
    shadow.setColor(drawing.colour);
}

// How far, in colour levels, `drawn` laid out over its item strays from `drawing` drawn whole at
// the device's resolution, and where.
std::pair<int, QPoint> furthestFromTheDesign(const DrawingCase& drawing,
                                             const DrawnItem::Drawing& drawn) {
    const QImage whole = laidOut(drawn, drawing.ratio);
    const QPoint origin = (drawn.rect.topLeft() * drawing.ratio).toPoint();
    return furthestDifference(whole, atDeviceResolution(drawing).copy(QRect(origin, whole.size())));
}

class SoftShadowDrawingTest : public ::testing::TestWithParam<DrawingCase> {};

// A wide blur is drawn from coarser coverage and enlarged, its edges cut at the device's
// resolution, and a long shadow from a shorter drawing whose middle is stretched; laid out over
// the item, it must look as one drawn whole and blurred at the device's own resolution, to a
// colour level or two, and cover the part of the item the clip shows.
TEST_P(SoftShadowDrawingTest, LooksAsOneBlurredWholeAtTheDevicesResolution) {
    ASSERT_TRUE(ensureQuickApplication());
    const DrawingCase& drawing = GetParam();
    SoftShadow shadow;
    setUp(shadow, drawing);

    const qreal ratio = drawing.ratio;
    const DrawnItem::Drawing drawn = shadow.draw(ratio);
    const QRectF shown = drawing.clipRect.isValid()
                             ? QRectF(QPointF(0, 0), drawing.size).intersected(drawing.clipRect)
                             : QRectF(QPointF(0, 0), drawing.size);
    EXPECT_LE(std::abs(drawn.rect.left() - shown.left()), 1 / ratio);
    EXPECT_LE(std::abs(drawn.rect.top() - shown.top()), 1 / ratio);
    EXPECT_LE(std::abs(drawn.rect.right() - shown.right()), 1 / ratio);
    EXPECT_LE(std::abs(drawn.rect.bottom() - shown.bottom()), 1 / ratio);
    EXPECT_EQ(drawn.stretch.x() >= 0 && drawn.stretch.y() >= 0, drawing.stretches);
    const auto [furthest, where] = furthestFromTheDesign(drawing, drawn);
    EXPECT_LE(furthest, drawing.tolerance) << "at " << where.x() << "," << where.y();
}

// The panel's outer shadow (the third level, punched out of the card; the card's height is not a
// whole number), the card's glow (clipped to the card's corner, as strong as it ever shows) and a
// control's first-level shadow, at one and two device pixels a unit.
const DrawingCase kPanel{"panelShadow",
                         1,
                         {420, 532.5},
                         40,
                         24,
                         1,
                         {{0.10, 20, 0, 16}, {0.05, 6, 0, 4}},
                         true,
                         {},
                         0,
                         QColor(0, 0, 0),
                         true,
                         2};
const DrawingCase kGlow{"cardGlow",
                        1,
                        {500, 500},
                        140,
                        110,
                        0,
                        {{0.55, 70, 0, 0}},
                        false,
                        {-20, 250, 340, 300},
                        24,
                        QColor(0x4a, 0x7d, 0xf0),
                        false,
                        2};
const DrawingCase kControl{"controlShadow",
                           1,
                           {180, 112},
                           40,
                           8,
                           0,
                           {{0.06, 1, 0, 1}, {0.04, 0.5, 0, 0.5}},
                           false,
                           {},
                           0,
                           QColor(0, 0, 0),
                           true,
                           2};

DrawingCase at(DrawingCase drawing, const char* name, qreal ratio) {
    drawing.name = name;
    drawing.ratio = ratio;
    return drawing;
}

INSTANTIATE_TEST_SUITE_P(Drawings, SoftShadowDrawingTest,
                         ::testing::Values(kPanel, at(kPanel, "panelShadowAtScale2", 2), kGlow,
                                           at(kGlow, "cardGlowAtScale2", 2), kControl,
                                           at(kControl, "controlShadowAtScale2", 2)),
                         byName<DrawingCase>);

struct KeptBlurCase {
    const char* name;
    void (*change)(DrawingCase&);
};
TARNEL_PRINTS_CASE_NAME(KeptBlurCase)

// Blurs are kept beyond their items for any other item with the same inputs: a shadow that differs
// from one drawn before in any input of its blur must be blurred anew, not take the kept one.
class SoftShadowKeptBlurTest : public ::testing::TestWithParam<KeptBlurCase> {};

TEST_P(SoftShadowKeptBlurTest, IsNotTakenByAShadowThatDiffers) {
    ASSERT_TRUE(ensureQuickApplication());
    for (const DrawingCase& before : {kPanel, kGlow}) {
        DrawingCase after = before;
        GetParam().change(after);
        SoftShadow first;
        setUp(first, before);
        const DrawnItem::Drawing drawnBefore = first.draw(before.ratio);
        SoftShadow second;
        setUp(second, after);
        const auto [furthest, where] = furthestFromTheDesign(after, second.draw(after.ratio));
        EXPECT_LE(furthest, after.tolerance)
            << before.name << " at " << where.x() << "," << where.y();
        // The same inputs again take the first one's blur, which still looks as it should.
        SoftShadow third;
        setUp(third, before);
        EXPECT_EQ(third.draw(before.ratio).image, drawnBefore.image) << before.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, SoftShadowKeptBlurTest,
                         ::testing::Values(KeptBlurCase{"copyOpacity",
                                                        [](DrawingCase& d) {
                                                            d.copies.front().opacity /= 2;
                                                        }},
                                           KeptBlurCase{"copyBlur",
                                                        [](DrawingCase& d) {
                                                            d.copies.front().blur += 4;
                                                        }},
                                           KeptBlurCase{"copyOffset",
                                                        [](DrawingCase& d) {
                                                            d.copies.front().y += 6;
                                                        }},
                                           KeptBlurCase{"anotherCopy",
                                                        [](DrawingCase& d) {
                                                            d.copies.push_back({0.2, 4, 0, 2});
                                                        }},
                                           KeptBlurCase{"colourAlpha",
                                                        [](DrawingCase& d) {
                                                            d.colour.setAlphaF(0.4f);
                                                        }},
                                           KeptBlurCase{"margin",
                                                        [](DrawingCase& d) {
                                                            d.margin -= 10;
                                                        }},
                                           KeptBlurCase{"cornerRadius",
                                                        [](DrawingCase& d) {
                                                            d.cornerRadius -= 10;
                                                        }},
                                           KeptBlurCase{"shapeInset",
                                                        [](DrawingCase& d) {
                                                            d.shapeInset += 4;
                                                        }},
                                           KeptBlurCase{"heightInPart",
                                                        [](DrawingCase& d) {
                                                            d.size.rheight() += 0.5;
                                                        }},
                                           KeptBlurCase{"ratio",
                                                        [](DrawingCase& d) {
                                                            d.ratio = 2;
                                                        }}),
                         byName<KeptBlurCase>);

// What a change does to a shown shadow before it is looked at.
enum class Change { none, grows, shownLater, recolouredWhileHidden };

struct WindowCase {
    const char* name;
    Change change;
};
TARNEL_PRINTS_CASE_NAME(WindowCase)

class SoftShadowWindowTest : public ::testing::TestWithParam<WindowCase> {};

// In a window, the stretched pieces of the panel's shadow are laid out as the shadow drawn whole,
// also once it has grown (laid out again without being drawn again), and a shadow drawn only once
// it shows shows what it is by then.
TEST_P(SoftShadowWindowTest, ShowsTheShadowDrawnWhole) {
    ASSERT_TRUE(ensureQuickApplication());
    const Change change = GetParam().change;
    QuickScene scene(QStringLiteral(R"(Rectangle {
        width: 500; height: 700; color: "white"
        SoftShadow {
            objectName: "shadow"; x: 30; y: 20; width: 420; height: 480; margin: 40
            cornerRadius: 24; shapeInset: 1; punchOut: true; visible: %1
            shadows: [{ "opacity": 0.10, "blur": 20, "x": 0, "y": 16 },
                      { "opacity": 0.05, "blur": 6, "x": 0, "y": 4 }]
        }
    })")
                         .arg(change == Change::shownLater ? "false" : "true"),
                     500, 700);
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    QQuickItem* shadow = scene.item("shadow");
    ASSERT_TRUE(waitForFrame(scene.window()));
    DrawingCase drawing = kPanel;
    drawing.size = {420, 480};
    switch (change) {
    case Change::none:
        break;
    case Change::grows:
        shadow->setHeight(517.5);
        drawing.size = {420, 517.5};
        break;
    case Change::shownLater:
        shadow->setVisible(true);
        break;
    case Change::recolouredWhileHidden:
        shadow->setVisible(false);
        ASSERT_TRUE(waitForFrame(scene.window()));
        shadow->setProperty("color", QColor(0x80, 0x20, 0x10));
        ASSERT_TRUE(waitForFrame(scene.window()));
        shadow->setVisible(true);
        drawing.colour = QColor(0x80, 0x20, 0x10);
        break;
    }
    const QImage shown = nextFrame(scene.window());

    QImage expected(shown.size(), QImage::Format_ARGB32);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    painter.drawImage(30, 20, atDeviceResolution(drawing));
    painter.end();
    const auto [furthest, where] = furthestDifference(shown, expected);
    EXPECT_LE(furthest, 2) << "at " << where.x() << "," << where.y();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SoftShadowWindowTest,
    ::testing::Values(WindowCase{"asMade", Change::none}, WindowCase{"afterGrowing", Change::grows},
                      WindowCase{"shownLater", Change::shownLater},
                      WindowCase{"recolouredWhileHidden", Change::recolouredWhileHidden}),
    byName<WindowCase>);

} // namespace
} // namespace tarnel::test
