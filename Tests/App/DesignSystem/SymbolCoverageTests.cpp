/*
 * Checks that every symbol the application can ask for draws on its own when no icon theme exists.
 * everySymbol merges the text table's symbols with those the views name, then sorts them and drops
 * repeats. Each symbol is drawn in black through SymbolIcon at two sizes while NoIconTheme hides
 * every theme, and the share of pixels with any alpha must fall between two bounds. A second test
 * draws all symbols at the largest size and requires every pair to differ. A third requires each
 * symbol chosen for a start refusal or a session end to be in the text table.
 */
#include "CaseNames.h"
#include "DesignSystem/QuickDrawings.h"
#include "DesignSystem/SymbolLookup.h"
#include "QuickTestSupport.h"
#include "TemporaryFolder.h"
#include "Texts/Symbols.h"

#include <QIcon>
#include <QImage>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarnel::test {
namespace {

// The symbols the views name themselves, and the application's other drawings, beside those of the
// text table.
constexpr std::array<std::string_view, 12> kNamedByViews{
    "minus",          "plus",
    "xmark",          "info.circle",
    "gearshape",      "bolt.fill",
    "moon.fill",      "timer",
    "laptopcomputer", "battery.75percent",
    "sparkles",       "exclamationmark.triangle.fill",
};

// The info lines draw the smallest symbols.
constexpr int kSmallestPixels = 12;
// The second of the two sizes each symbol is checked at, and the only size used when comparing
// drawings.
constexpr int kLargestPixels = 20;
// Below this share of inked pixels a symbol reads as nothing; above the other it is a blot.
constexpr double kLeastInk = 0.08;
// Both bounds are exclusive: a 20 by 20 image of 400 pixels needs more than 32 inked pixels and
// fewer than 340.
constexpr double kMostInk = 0.85;

// Sorting first lets unique drop adjacent repeats, so a name in both the text table and
// kNamedByViews is tested once. The sorted order also fixes the order of the test instances and of
// the pairwise comparison.
std::vector<std::string> everySymbol() {
    std::vector<std::string> names(symbols::kAll.begin(), symbols::kAll.end());
    names.insert(names.end(), kNamedByViews.begin(), kNamedByViews.end());
    std::ranges::sort(names);
    // ranges::unique moves the leftover repeats to the end and returns that tail, which erase then
    // cuts off.
    const auto [first, last] = std::ranges::unique(names);
    names.erase(first, last);
    return names;
}

// Hides every icon theme from the application, as on a desktop without one, for the test's life.
class NoIconTheme {
public:
    // empty_ is declared first, so the temporary folder exists before the body points the search
    // path at it. The four saved settings are what the destructor puts back.
    NoIconTheme()
        : themeName_(QIcon::themeName()), searchPaths_(QIcon::themeSearchPaths()),
          fallbackName_(QIcon::fallbackThemeName()), fallbackPaths_(QIcon::fallbackSearchPaths()) {
        // An empty folder as the only search path, with no fallback paths and an unknown theme
        // name, leaves QIcon nothing to find.
        QIcon::setThemeSearchPaths({QString::fromStdString(empty_.path().string())});
        QIcon::setFallbackSearchPaths({});
        QIcon::setThemeName(QStringLiteral("absent"));
        QIcon::setFallbackThemeName(QStringLiteral("absent"));
    }
    // Puts every setting back, so later tests in the same process see the desktop's themes again.
    ~NoIconTheme() {
        QIcon::setThemeSearchPaths(searchPaths_);
        QIcon::setFallbackSearchPaths(fallbackPaths_);
        QIcon::setThemeName(themeName_);
        QIcon::setFallbackThemeName(fallbackName_);
    }
    // A copy would run the restoring destructor a second time, so copying is forbidden.
    NoIconTheme(const NoIconTheme&) = delete;
    NoIconTheme& operator=(const NoIconTheme&) = delete;

private:
    test::TemporaryFolder empty_;
    QString themeName_;
    QStringList searchPaths_;
    QString fallbackName_;
    QStringList fallbackPaths_;
};

// The name and colour are set as properties, the same way a view would set them, before the glyph
// is rendered at the given pixel size.
QImage drawn(const std::string& name, int pixels) {
    SymbolIcon icon;
    icon.setProperty("name", QString::fromStdString(name));
    icon.setProperty("color", QColor(Qt::black));
    return icon.glyph(pixels);
}

// Any nonzero alpha counts, so faint antialiased edges count as ink. An image with no pixels gives
// NaN, which fails both bounds.
double inkShare(const QImage& image) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return double(inked) / (image.width() * image.height());
}

class SymbolCoverageTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override { ASSERT_TRUE(ensureQuickApplication()); }
};

TEST_P(SymbolCoverageTest, DrawsWithoutAnIconTheme) {
    NoIconTheme noTheme;
    const QString theme = symbolThemeName(QString::fromStdString(GetParam()));
    // An empty theme name means the symbol has no themed counterpart at all. Otherwise the theme
    // must not answer, so the drawing below cannot come from a system theme.
    ASSERT_TRUE(theme.isEmpty() || !QIcon::hasThemeIcon(theme)) << "a theme still answers";
    for (const int pixels : {kSmallestPixels, kLargestPixels}) {
        const double ink = inkShare(drawn(GetParam(), pixels));
        EXPECT_GT(ink, kLeastInk) << "at " << pixels << " px";
        EXPECT_LT(ink, kMostInk) << "at " << pixels << " px";
    }
}

// Each instance is named from its symbol through caseName.
INSTANTIATE_TEST_SUITE_P(Symbols, SymbolCoverageTest, ::testing::ValuesIn(everySymbol()),
                         [](const auto& info) { return test::caseName(info.param); });

// A drawing copied under a second name would pass for both.
TEST(SymbolDrawingsTest, NoTwoSymbolsDrawAlike) {
    // A plain TEST has no SetUp, so the application is ensured here before any SymbolIcon is made.
    ASSERT_TRUE(ensureQuickApplication());
    NoIconTheme noTheme;
    const std::vector<std::string> names = everySymbol();
    std::vector<QImage> images;
    for (const std::string& name : names) {
        images.push_back(drawn(name, kLargestPixels));
    }
    // Each pair is compared once, with i below j: twelve names would give 66 comparisons. QImage
    // equality compares the pixels.
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            EXPECT_NE(images[i], images[j]) << names[i] << " and " << names[j];
        }
    }
}

// Pairs a readable instance label with the symbol name that symbols::symbol picks for one refusal
// or end reason.
struct ChosenSymbol {
    std::string label;
    std::string_view symbol;
};

class ChosenSymbolTest : public ::testing::TestWithParam<ChosenSymbol> {};

// The symbols picked for a refusal or an end are among those checked for a drawing above.
TEST_P(ChosenSymbolTest, IsAmongTheCheckedSymbols) {
    // Only kAll is searched, not kNamedByViews, so a chosen symbol has to come from the text table
    // itself.
    EXPECT_NE(std::ranges::find(symbols::kAll, GetParam().symbol), symbols::kAll.end())
        << GetParam().symbol;
}

// Each instance takes its label as its test name.
INSTANTIATE_TEST_SUITE_P(
    RefusalsAndEnds, ChosenSymbolTest,
    ::testing::Values(
        ChosenSymbol{"refusalBatteryTooLow", symbols::symbol(StartRefusal::batteryTooLow(10))},
        ChosenSymbol{"refusalAlreadyActive", symbols::symbol(StartRefusal::alreadyActive())},
        ChosenSymbol{"refusalChargerRequired", symbols::symbol(StartRefusal::chargerRequired())},
        ChosenSymbol{"refusalTooHot", symbols::symbol(StartRefusal::tooHot())},
        ChosenSymbol{"endLowBattery", symbols::symbol(EndReason::lowBattery(5))},
        ChosenSymbol{"endStoppedByUser", symbols::symbol(EndReason::stoppedByUser())},
        ChosenSymbol{"endTimeElapsed", symbols::symbol(EndReason::timeElapsed())},
        ChosenSymbol{"endSystemSleep", symbols::symbol(EndReason::systemSleep())},
        ChosenSymbol{"endAppTerminated", symbols::symbol(EndReason::appTerminated())},
        ChosenSymbol{"endChargerDisconnected", symbols::symbol(EndReason::chargerDisconnected())},
        ChosenSymbol{"endBatteryTimeLimit", symbols::symbol(EndReason::batteryTimeLimit())},
        ChosenSymbol{"endClosedLidTimeLimit", symbols::symbol(EndReason::closedLidTimeLimit())},
        ChosenSymbol{"endOverheating", symbols::symbol(EndReason::overheating())},
        ChosenSymbol{"endAgentsFinished", symbols::symbol(EndReason::agentsFinished())},
        ChosenSymbol{"endSafetyCapReached", symbols::symbol(EndReason::safetyCapReached())}),
    [](const auto& info) { return info.param.label; });

} // namespace
} // namespace tarnel::test
