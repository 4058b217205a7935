/*
 * Renders the status icon through statusIconImage, statusIconPixmaps and the symbolic SVG files,
 * then checks its colours, the active dot, its contrast on light and dark bars, the pixmaps' byte
 * layout and the icon names. The helpers markScale and holeCentre turn the mark's design
 * coordinates into pixels of a square icon. They take the mark as centred and kMarkShare of the
 * icon wide, and the tests then read single pixels at those points. The parameterised suites cover
 * several sizes, schemes, states and bar colours, and each case's name field becomes its test
 * suffix.
 */
#include "CaseName.h"
#include "DesignSystem/BrandDrawings.h"
#include "DesignSystem/DesignTokens.h"
#include "LiveModelConfiguration.h"
#include "MenuBar/StatusNotifierItem.h"
#include "ScratchFolder.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tarnel {
namespace {

// Where the drawing puts the centre of the active hole, in the 23-wide design of the mark.
constexpr double kMarkShare = 0.9;
// With kMarkShare, one design unit is size * 0.9 / 23 pixels, which is about 0.861 pixels at a
// 22-pixel icon.
constexpr double kDesignWidth = 23;
constexpr double kHoleX = 2.75;
constexpr double kHoleY = 2.5;
// Midway between 3 and 4.25 design units from the hole's centre. At size 22 that is int(3.625 *
// 0.861) = 3 pixels to its right.
constexpr double kRingMiddle = (3 + 4.25) / 2;
// Antialiasing and rounding to 8 bits.
constexpr int kColourSlack = 6;
// The ring is a few pixels wide at small sizes, so its edges blur into its middle.
constexpr int kMostlyTransparent = 64;

// One rendering to check: the icon's pixel size and whether it is drawn for the dark scheme, with
// name used as the test's suffix.
struct IconCase {
    const char* name;
    int size;
    bool isDark;
};

TARNEL_PRINTS_CASE_NAME(IconCase)

double markScale(int size) {
    // Pixels per design unit. At size 48 this is 48 * 0.9 / 23, about 1.878.
    return size * kMarkShare / kDesignWidth;
}

// Adds the margin left around the centred mark to the hole's scaled design position. At size 22
// the mark is 19.8 wide, so x = int(1.1 + 2.75 * 0.861) = 3, truncation picking the pixel that
// holds the point. The vertical margin uses the mark's height as BrandMark::height gives it for
// that width.
QPoint holeCentre(int size) {
    const double width = size * kMarkShare;
    const double height = BrandMark::height(width);
    return QPoint(static_cast<int>((size - width) / 2 + kHoleX * markScale(size)),
                  static_cast<int>((size - height) / 2 + kHoleY * markScale(size)));
}

class StatusIconTest : public ::testing::TestWithParam<IconCase> {
protected:
    double scale() const { return markScale(GetParam().size); }
    // Maps the case's scheme onto the appearance used to look up palette colours.
    DS::Appearance appearance() const {
        return GetParam().isDark ? DS::Appearance::dark : DS::Appearance::light;
    }
};

// Scans in row-major order. The strict comparison keeps the first pixel found at the highest
// alpha. An empty image yields Qt::transparent, whose alpha of 0 fails the callers' opacity
// checks.
QColor mostOpaquePixel(const QImage& image) {
    QColor best = Qt::transparent;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.alpha() > best.alpha()) {
                best = colour;
            }
        }
    }
    return best;
}

// Requires full opacity and each channel within 6/255, about 0.0235, of the palette value. The F
// accessors give 0..1, the same range the expected channels are compared in.
void expectColour(const QColor& actual, const DS::Colour& expected) {
    EXPECT_EQ(actual.alpha(), 255);
    EXPECT_NEAR(actual.redF(), expected.red, kColourSlack / 255.0);
    EXPECT_NEAR(actual.greenF(), expected.green, kColourSlack / 255.0);
    EXPECT_NEAR(actual.blueF(), expected.blue, kColourSlack / 255.0);
}

TEST_P(StatusIconTest, TheMarkTakesTheTextColourOfTheScheme) {
    const QImage idle = statusIconImage(GetParam().size, false, GetParam().isDark);
    ASSERT_EQ(idle.size(), QSize(GetParam().size, GetParam().size));
    const QColor mark = mostOpaquePixel(idle);
    EXPECT_EQ(mark.alpha(), 255);
    // rgb() drops alpha, so only the colour is compared: pure white in the dark scheme, pure black
    // in the light one.
    EXPECT_EQ(mark.rgb(), GetParam().isDark ? QColor(Qt::white).rgb() : QColor(Qt::black).rgb());
}

TEST_P(StatusIconTest, ASessionPutsTheActiveDotInAHoleOfTheMark) {
    const QImage idle = statusIconImage(GetParam().size, false, GetParam().isDark);
    const QImage active = statusIconImage(GetParam().size, true, GetParam().isDark);
    const QPoint centre = holeCentre(GetParam().size);
    // The active icon paints the palette's active colour for this appearance at the hole's centre,
    // and the idle icon shows something else at the same pixel.
    expectColour(active.pixelColor(centre), DS::Palette::statusActive.in(appearance()));
    EXPECT_NE(idle.pixelColor(centre).rgba(), active.pixelColor(centre).rgba());
    // Between dot and mark the hole leaves a transparent ring, wherever the mark was.
    const QPoint ring = centre + QPoint(static_cast<int>(kRingMiddle * scale()), 0);
    // Below 64 of 255, a quarter of full coverage, which leaves room for the blur at the ring's
    // edges.
    EXPECT_LT(active.pixelColor(ring).alpha(), kMostlyTransparent);
}

// Four renderings across sizes 22, 48 and 64 and both schemes, not every combination of them.
INSTANTIATE_TEST_SUITE_P(
    SizesAndSchemes, StatusIconTest,
    ::testing::Values(IconCase{"Panel22Dark", 22, true}, IconCase{"Panel22Light", 22, false},
                      IconCase{"Large48Dark", 48, true}, IconCase{"Dense64Light", 64, false}),
    [](const ::testing::TestParamInfo<IconCase>& info) { return info.param.name; });

// A host draws the pixmap as it is on its own bar, dark or light whatever the desktop's scheme:
// the mark reads against either, idle and during a session.
struct BarCase {
    std::string name;
    int size;
    bool isActive;
    bool isDark;
    // The opaque colour that fills the host's bar behind the icon.
    QColor bar;
};

TARNEL_PRINTS_CASE_NAME(BarCase)

std::vector<BarCase> barCases() {
    // Every combination of three sizes, two states, two schemes and two bars, 24 cases in all.
    // Each name joins the four choices, for example IdleLightSchemeDarkBar22, so no two names
    // collide.
    std::vector<BarCase> cases;
    for (const int size : {22, 24, 44}) {
        for (const bool isActive : {false, true}) {
            for (const bool isDark : {false, true}) {
                for (const auto& [barName, bar] :
                     {std::pair{"DarkBar", QColor(0x30, 0x30, 0x30)},
                      std::pair{"LightBar", QColor(0xf0, 0xf0, 0xf0)}}) {
                    cases.push_back(BarCase{std::string(isActive ? "Active" : "Idle") +
                                                (isDark ? "DarkScheme" : "LightScheme") + barName +
                                                std::to_string(size),
                                            size, isActive, isDark, bar});
                }
            }
        }
    }
    return cases;
}

// WCAG's relative luminance and contrast ratio.
double relativeLuminance(const QColor& colour) {
    // Undoes the sRGB transfer curve on a 0..1 channel. A 0x30 channel, 0.188, becomes about
    // 0.0295.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double contrastRatio(const QColor& first, const QColor& second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // Divides the lighter by the darker, each raised by 0.05. The ratio therefore runs from 1 for
    // equal colours to 21 for white on black, whichever argument comes first.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

class StatusIconOnBarTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(StatusIconOnBarTest, AnEighthOfTheIconsSquareReadsAgainstTheBar) {
    constexpr double kReadableContrast = 3.0;
    const BarCase& bar = GetParam();
    // An opaque canvas in the bar colour. drawImage blends the icon's alpha over it, so partly
    // covered pixels land between the mark and the bar.
    QImage onBar(bar.size, bar.size, QImage::Format_RGB32);
    onBar.fill(bar.bar);
    QPainter(&onBar).drawImage(0, 0, statusIconImage(bar.size, bar.isActive, bar.isDark));
    int readable = 0;
    for (int y = 0; y < bar.size; ++y) {
        for (int x = 0; x < bar.size; ++x) {
            // Counts each composited pixel whose contrast with the bar reaches 3.
            readable += contrastRatio(onBar.pixelColor(x, y), bar.bar) >= kReadableContrast ? 1 : 0;
        }
    }
    // At least one pixel in eight. At size 22 that is 484 / 8 = 60 after integer division.
    EXPECT_GE(readable, bar.size * bar.size / 8);
}

INSTANTIATE_TEST_SUITE_P(SizesStatesSchemesAndBars, StatusIconOnBarTest,
                         ::testing::ValuesIn(barCases()), test::byName<BarCase>);

TEST(StatusIconPixmapsTest, EverySizeHostsAskForInNetworkByteOrder) {
    // The byte check below compares the largest of these pixmaps with statusIconImage(width, true,
    // true), an active icon in the dark scheme.
    const IconPixmaps pixmaps = statusIconPixmaps(true, true);
    std::set<int> sizes;
    for (const IconPixmap& pixmap : pixmaps) {
        EXPECT_EQ(pixmap.width, pixmap.height);
        // Four bytes a pixel with no row padding. The ASSERT stops the test before the offsets
        // below could run past a short buffer.
        ASSERT_EQ(pixmap.data.size(), pixmap.width * pixmap.height * 4) << pixmap.width;
        sizes.insert(pixmap.width);
    }
    // Pixmaps of other sizes are allowed; only these sizes must be present.
    for (const int size : {16, 22, 24, 32, 48}) {
        EXPECT_TRUE(sizes.contains(size)) << size;
    }
    // Alpha first, then red, green and blue: the byte order hosts read, whatever the machine's.
    const auto largest = std::ranges::max_element(
        pixmaps, [](const IconPixmap& a, const IconPixmap& b) { return a.width < b.width; });
    // Drawn again at the largest width so the dot's pixel can be compared byte by byte. Requiring
    // alpha 255 there means premultiplication cannot have changed the colour channels.
    const QImage image = statusIconImage(largest->width, true, true);
    const QPoint dot = holeCentre(largest->width);
    const QColor expected = image.pixelColor(dot);
    ASSERT_EQ(expected.alpha(), 255);
    // The row-major pixel index, widened to qsizetype, times four bytes.
    const auto offset = static_cast<qsizetype>(dot.y() * image.width() + dot.x()) * 4;
    const auto byte = [&](qsizetype at) {
        // Goes through unsigned char so that bytes above 127 read as 128..255 rather than as
        // negative values.
        return static_cast<int>(static_cast<unsigned char>(largest->data.at(offset + at)));
    };
    EXPECT_EQ(byte(0), expected.alpha());
    EXPECT_EQ(byte(1), expected.red());
    EXPECT_EQ(byte(2), expected.green());
    EXPECT_EQ(byte(3), expected.blue());
}

// The symbolic icons hosts colour for their panel draw the same mark as the pixmaps, each state its
// own: a host that finds the icon shows what one that takes the pixmaps shows.
struct SymbolicCase {
    const char* name;
    bool isActive;
};

TARNEL_PRINTS_CASE_NAME(SymbolicCase)

class SymbolicIconTest : public ::testing::TestWithParam<SymbolicCase> {};

QImage renderedAlpha(QSvgRenderer& renderer, int size) {
    // Filled with transparency first because a new QImage's pixels are uninitialised. The SVG is
    // then scaled to fill the whole square.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return image;
}

TEST_P(SymbolicIconTest, DrawsTheMarkOfThePixmaps) {
    constexpr int kSize = 64;
    // From the build tree's application folder the names come with a theme folder that holds the
    // SVGs, unlike the scratch-folder case at the end of this file.
    const StatusIconNames names =
        statusIconNames(test::buildApplicationFolder() / "tarnel", "com.vornstead.app");
    ASSERT_FALSE(names.themePath.isEmpty());
    const QString name = GetParam().isActive ? names.active : names.idle;
    QSvgRenderer renderer(names.themePath + "/hicolor/scalable/apps/" + name + ".svg");
    ASSERT_TRUE(renderer.isValid()) << name.toStdString();
    const QImage symbolic = renderedAlpha(renderer, kSize);
    // The dark-scheme pixmap, in the same state as the case and at the same 64-pixel size.
    const QImage pixmap = statusIconImage(kSize, GetParam().isActive, true);
    // Outside the antialiased edges, every pixel is covered by both or by neither. In the dark
    // scheme's pixmap the mark and its dot are the bright pixels, inside the mark's dark rim.
    const auto markCovers = [](const QColor& colour) {
        return colour.alpha() > 128 && colour.value() > 128;
    };
    int differing = 0;
    int covered = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // The symbolic rendering counts as covered above half alpha; its colours are not
            // checked.
            const bool a = symbolic.pixelColor(x, y).alpha() > 128;
            const bool b = markCovers(pixmap.pixelColor(x, y));
            covered += b ? 1 : 0;
            differing += a != b ? 1 : 0;
        }
    }
    // The mark must cover more than 409 of the 4096 pixels. Without this, an empty rendering could
    // pass by agreeing with an empty pixmap everywhere.
    EXPECT_GT(covered, kSize * kSize / 10);
    // Fewer than 64 disagreeing pixels, about one row's worth, allows for edges that round
    // differently in the two renderings.
    EXPECT_LT(differing, kSize) << differing << " of " << covered;
}

INSTANTIATE_TEST_SUITE_P(States, SymbolicIconTest,
                         ::testing::Values(SymbolicCase{"Idle", false},
                                           SymbolicCase{"Active", true}),
                         [](const ::testing::TestParamInfo<SymbolicCase>& info) {
                             return info.param.name;
                         });

TEST(StatusIconNamesTest, AnInstalledApplicationLeavesTheIconsToTheDesktopsThemeFolders) {
    test::ScratchFolder folder;
    // With the executable in a scratch folder's bin, the names are the given id with -symbolic and
    // -active-symbolic appended, and no theme path is offered.
    const StatusIconNames names = statusIconNames(folder.path() / "bin" / "tarnel", "org.example");
    EXPECT_EQ(names.idle, "org.example-symbolic");
    EXPECT_EQ(names.active, "org.example-active-symbolic");
    EXPECT_TRUE(names.themePath.isEmpty());
}

} // namespace
} // namespace tarnel
