/*
 * Stages gallery scenes from JSON files through the SceneFixture's renderer into a QQuickView,
 * then checks what the view shows. GalleryFixture::stage is the only way into a view: it reads the
 * scene, stages it, and turns either failure into a test failure plus a null view, which every
 * test asserts against before going on. One suite runs every scene file and expects a grab at the
 * view's size that is not blank. The others check an item's text, the colour at one point of an
 * item, and how evenly a pressed button's shrunk fill runs. Expected colours come from the design
 * palette, mixed with the over and darkened helpers rather than written as fixed values.
 */
#include "DesignSystem/DesignTokens.h"
#include "SceneFixture.h"

#include <QDir>
#include <QQuickView>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

namespace tarnel::test {
namespace {

// The scene folder's path is fixed when the test program is built; galleryScenes and stage both
// read from it.
const QString kSceneFolder = QStringLiteral(TARNEL_GALLERY_SCENES_DIR);

// Lists every scene file in the folder, sorted by name, so the generated test cases keep a stable
// order. If the folder is missing or holds no .json file, the list is empty and no
// GallerySceneTest case is made.
std::vector<std::string> galleryScenes() {
    std::vector<std::string> names;
    for (const QString& file : QDir(kSceneFolder).entryList({"*.json"}, QDir::Files, QDir::Name)) {
        // completeBaseName drops only the last suffix, so "a-b.json" gives "a-b", and a name with
        // further dots keeps them.
        names.push_back(QFileInfo(file).completeBaseName().toStdString());
    }
    return names;
}

// gtest only accepts test names made of letters, digits and underscores, so each hyphen in a scene
// name becomes an underscore: "surfaces-dark" gives "surfaces_dark".
std::string testName(const std::string& scene) {
    std::string name = scene;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// Shared by every suite here, so that each test stages its scene the same way.
class GalleryFixture : public SceneFixture {
protected:
    // Returns the staged view, or nullptr after recording a non-fatal failure. The caller must
    // then stop, which each test does with ASSERT_NE.
    std::unique_ptr<QQuickView> stage(const std::string& sceneName) {
        const auto scene =
            readScene(kSceneFolder + "/" + QString::fromStdString(sceneName) + ".json");
        // Both steps return a result that tests false on failure and carries an error; describe
        // turns that error into the message.
        if (!scene) {
            ADD_FAILURE() << describe(scene.error()).toStdString();
            return nullptr;
        }
        auto staged = renderer().stage(*scene);
        if (!staged) {
            ADD_FAILURE() << describe(staged.error()).toStdString();
            return nullptr;
        }
        // The view is moved out of the result, so the caller takes sole ownership and the view
        // closes when the caller's pointer goes away.
        return std::move(*staged);
    }
};

class GallerySceneTest : public GalleryFixture,
                         public ::testing::WithParamInterface<std::string> {};

// Two checks are made: the grabbed image matches the root item's size times the device pixel
// ratio, and it has enough distinct colours to rule out an empty or single-fill render.
TEST_P(GallerySceneTest, RendersAtTheViewsSizeWithSomethingDrawn) {
    const auto view = stage(GetParam());
    ASSERT_NE(view, nullptr);
    // The grab renders the view's current content into an image; a null image means nothing could
    // be rendered, and the test stops there.
    const QImage image = view->grabWindow();
    ASSERT_FALSE(image.isNull());
    QQuickItem* root = view->rootObject();
    EXPECT_GT(root->width(), 0);
    // int() truncates: a root 180.5 points wide at ratio 2 gives 361 pixels, and at ratio 1.5
    // gives 270 (from 270.75).
    EXPECT_EQ(image.width(), int(root->width() * view->effectiveDevicePixelRatio()));
    EXPECT_EQ(image.height(), int(root->height() * view->effectiveDevicePixelRatio()));
    QSet<QRgb> colours;
    // Only every third pixel in each direction is sampled, about one pixel in nine, which is
    // enough to count colours without reading the whole image.
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            colours.insert(image.pixel(x, y));
        }
    }
    // More than 8 distinct sampled colours passes. A flat background with a little antialiasing
    // stays at or below that.
    EXPECT_GT(colours.size(), 8) << "the scene looks blank";
}

// One case per scene file, named by testName.
INSTANTIATE_TEST_SUITE_P(Gallery, GallerySceneTest, ::testing::ValuesIn(galleryScenes()),
                         [](const auto& info) { return testName(info.param); });

// What a scene of the application shows is what the application's view models say for the
// scene's model state, never a text the scene brings along.
struct ShownTextCase {
    // Becomes the gtest case name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* scene;
    // The object name that findSceneItem looks up in the staged view.
    const char* item;
    // Compared exactly with the item's text property, character by character, including the
    // ellipsis and middle-dot characters some cases use.
    const char* text;
};

class GalleryShownTextTest : public GalleryFixture,
                             public ::testing::WithParamInterface<ShownTextCase> {};

// An item without a text property yields an empty string and fails the comparison rather than
// crashing.
TEST_P(GalleryShownTextTest, ShowsTheTextTheApplicationShows) {
    const ShownTextCase& shown = GetParam();
    const auto view = stage(shown.scene);
    ASSERT_NE(view, nullptr);
    QQuickItem* item = findSceneItem(*view, shown.item);
    ASSERT_NE(item, nullptr) << shown.item;
    EXPECT_EQ(item->property("text").toString().toStdString(), shown.text);
}

INSTANTIATE_TEST_SUITE_P(
    Application, GalleryShownTextTest,
    ::testing::Values(
        ShownTextCase{"timerCountsDownWithoutHours", "panel-active-timer-dark", "heroValue",
                      "42:10"},
        ShownTextCase{"idleTimerNamesTheHour", "panel-idle-timer-light", "heroValue", "1hr"},
        ShownTextCase{"guardrailLineNamesALimitNotTheEnd", "panel-active-until-light",
                      "guardrailSummary", "Charger required"},
        ShownTextCase{"agentModeWithoutAnAgentOffersToConnectOne", "panel-idle-agent-empty-light",
                      "primaryStartTitle", "Connect an Agent\u2026"},
        ShownTextCase{"severalLimitsInOneSummary", "panel-guardrails-several-dark",
                      "guardrailSummary", "Stops at 20% battery \u00b7 1hr max on battery"},
        ShownTextCase{"shutDownCountdown", "panel-forced-shut-down-light", "noticeTitle",
                      "Shutting down in 0:10"}),
    [](const auto& info) { return std::string(info.param.name); });

// Colour arithmetic of what the scene should show at a point.
DS::Colour over(DS::Colour top, DS::Colour bottom) {
    // Standard source-over blending of one channel, using only the top colour's alpha. The bottom
    // colour counts as opaque, and its own alpha is ignored.
    const auto mix = [&](double a, double b) {
        return a * top.alpha + b * (1 - top.alpha);
    };
    // The result is always opaque. For example, a top channel of 0.2 at alpha 0.5 over a bottom
    // channel of 0.8 gives 0.2·0.5 + 0.8·0.5 = 0.5.
    return {mix(top.red, bottom.red), mix(top.green, bottom.green), mix(top.blue, bottom.blue), 1};
}

// Lays black at the given opacity over the colour, which scales each channel by (1 −
// blackOpacity). With 0.14, a channel of 0.5 becomes 0.43.
DS::Colour darkened(DS::Colour colour, double blackOpacity) {
    return over({0, 0, 0, blackOpacity}, colour);
}

// Resolves a palette entry to its value in one appearance, so a case can pair a light or dark
// scene with the matching colour.
DS::Colour light(const DS::NamedColour& colour) {
    return colour.in(DS::Appearance::light);
}
DS::Colour dark(const DS::NamedColour& colour) {
    return colour.in(DS::Appearance::dark);
}

// Given in 8-bit levels divided by 255, so that converting it back through QColor lands on whole
// levels with no rounding drift.
const DS::Colour kSurfacesBackdropLight{0xd8 / 255.0, 0xd8 / 255.0, 0xdc / 255.0, 1};

// The most that one colour channel of `a` differs from `b`'s, in levels.
int channelDistance(const QColor& a, const QColor& b) {
    // Alpha is ignored. For example, (200,100,50) against (203,99,50) gives 3, which is just
    // within the default tolerance.
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

// Chooses whether a PixelCase passes when the found colour is within its tolerance or beyond it.
enum class Expectation { equals, differsFrom };

// A pixel check: the scene to stage, the item to find, a point in that item, the colour to compare
// with, and how to compare.
struct PixelCase {
    const char* name;
    const char* scene;
    const char* item;
    QPointF point; // in the item's coordinates
    DS::Colour colour;
    Expectation expectation = Expectation::equals;
    // In 8-bit levels per channel, as channelDistance measures them. The same threshold serves
    // both expectations: at most this much for equals, more than this for differsFrom.
    int tolerance = 3;
};

class GalleryPixelTest : public GalleryFixture, public ::testing::WithParamInterface<PixelCase> {};

// The point is mapped from item to scene coordinates, then scaled to device pixels, because the
// grabbed image is in device pixels.
TEST_P(GalleryPixelTest, ShowsTheDesignedColourAtTheDecisivePoint) {
    const PixelCase& pixel = GetParam();
    const auto view = stage(pixel.scene);
    ASSERT_NE(view, nullptr);
    QQuickItem* item = findSceneItem(*view, pixel.item);
    ASSERT_NE(item, nullptr) << pixel.item;
    const QImage image = view->grabWindow();
    // Through the parent, so that a pressed control's own scaling does not move the point.
    const QPointF inScene = item->parentItem()->mapToScene(item->position() + pixel.point);
    // toPoint rounds to the nearest whole pixel: (10.4, 5.6) at ratio 2 becomes (20.8, 11.2), then
    // (21, 11).
    const QPoint at = (inScene * view->effectiveDevicePixelRatio()).toPoint();
    const QColor actual = image.pixelColor(at);
    // Built from the case's float channels with the default full alpha, matching the opaque
    // colours that over and darkened produce.
    const QColor expected = QColor::fromRgbF(float(pixel.colour.red), float(pixel.colour.green),
                                             float(pixel.colour.blue));
    const int difference = channelDistance(actual, expected);
    // With the default tolerance of 3, an equals case fails once any channel is 4 or more levels
    // off, and a differsFrom case fails at 3 or fewer.
    if (pixel.expectation == Expectation::equals) {
        EXPECT_LE(difference, pixel.tolerance)
            << "at " << at.x() << "," << at.y() << " found " << actual.name().toStdString()
            << ", expected " << expected.name().toStdString();
    } else {
        // Used where a point must show something other than a given fill, such as a shadow over
        // the backdrop or a gradient inside a card, without fixing its exact colour.
        EXPECT_GT(difference, pixel.tolerance)
            << "at " << at.x() << "," << at.y() << " found " << actual.name().toStdString();
    }
}

// Each expected colour is derived from palette entries. For example, a hovered primary in light
// appearance must show the light accent with each channel scaled by 0.93.
INSTANTIATE_TEST_SUITE_P(
    Buttons, GalleryPixelTest,
    ::testing::Values(
        PixelCase{"disabledPrimaryIgnoresThePointerLight",
                  "action-buttons-disabled-hover-light",
                  "disabledPrimaryButton",
                  {6, 18},
                  over(light(DS::Palette::surfaceControl), light(DS::Palette::panelBackground))},
        PixelCase{"disabledPrimaryIgnoresThePointerDark",
                  "action-buttons-disabled-hover-dark",
                  "disabledPrimaryButton",
                  {6, 18},
                  over(dark(DS::Palette::surfaceControl), dark(DS::Palette::panelBackground))},
        PixelCase{"primaryHoverDarkensBySeven",
                  "action-buttons-primary-hover-light",
                  "primaryButton",
                  {14, 18},
                  darkened(light(DS::Palette::accent), 0.07)},
        PixelCase{"primaryPressDarkensByFourteen",
                  "action-buttons-primary-pressed-light",
                  "primaryButton",
                  {14, 18},
                  darkened(light(DS::Palette::accent), 0.14)},
        PixelCase{"pressedButtonShrinks",
                  "action-buttons-primary-pressed-light",
                  "primaryButton",
                  {1, 18},
                  light(DS::Palette::panelBackground)},
        PixelCase{"reduceMotionPressKeepsTheSize",
                  "action-buttons-primary-pressed-reduce-motion-light",
                  "primaryButton",
                  {1, 18},
                  darkened(light(DS::Palette::accent), 0.14)},
        PixelCase{"tertiaryIsClearAtRest",
                  "action-buttons-light",
                  "tertiaryButton",
                  {6, 18},
                  light(DS::Palette::panelBackground)},
        PixelCase{"tertiaryHoverShowsAFillNotAnOverlay",
                  "action-buttons-tertiary-hover-light",
                  "tertiaryButton",
                  {6, 18},
                  over(light(DS::Palette::surfaceControl), light(DS::Palette::panelBackground))},
        PixelCase{
            "tertiaryPressDarkensItsFill",
            "action-buttons-tertiary-pressed-dark",
            "tertiaryButton",
            {14, 18},
            darkened(over(dark(DS::Palette::surfaceControl), dark(DS::Palette::panelBackground)),
                     0.14)},
        PixelCase{"iconButtonHighlightWhenHovered",
                  "icon-buttons-hover-light",
                  "dismissButton",
                  {4, 16},
                  over(light(DS::Palette::surfaceControl), light(DS::Palette::panelBackground))},
        PixelCase{"iconButtonHighlightIsNarrowerThanItsHitArea",
                  "icon-buttons-hover-light",
                  "dismissButton",
                  {1, 16},
                  light(DS::Palette::panelBackground)},
        PixelCase{"disabledStartIgnoresThePointer",
                  "card-controls-disabled-start-hover-dark",
                  "disabledStartButton",
                  {10, 24},
                  over(dark(DS::Palette::surfaceControl), dark(DS::Palette::panelBackground))},
        PixelCase{"stopPressDarkens",
                  "card-controls-stop-pressed-light",
                  "stopButton",
                  {10, 24},
                  darkened(light(DS::Palette::stopActionFill), 0.14)},
        PixelCase{"startHoverDarkensBySix",
                  "card-controls-start-hover-dark",
                  "startButton",
                  {10, 24},
                  darkened(dark(DS::Palette::accent), 0.06)}),
    [](const auto& info) { return std::string(info.param.name); });

// Item names containing a slash are passed to findSceneItem unchanged, the same as single names.
INSTANTIATE_TEST_SUITE_P(Controls, GalleryPixelTest,
                         ::testing::Values(PixelCase{"stepButtonHover",
                                                     "value-steppers-plus-hover-light",
                                                     "middleStepper/valueStepperIncrease",
                                                     {3, 16},
                                                     over(light(DS::Palette::surfaceControlHover),
                                                          light(DS::Palette::panelBackground))},
                                           PixelCase{"disabledStepButtonKeepsItsRestingFill",
                                                     "value-steppers-disabled-minus-hover-dark",
                                                     "lowerBoundStepper/valueStepperDecrease",
                                                     {3, 16},
                                                     over(dark(DS::Palette::surfaceControl),
                                                          dark(DS::Palette::panelBackground))},
                                           PixelCase{"standardPillFill",
                                                     "segmented-pickers-light",
                                                     "standardPicker/segmentedPill",
                                                     {4, 12},
                                                     light(DS::Palette::surfaceSelected)},
                                           PixelCase{"standardTrackFill",
                                                     "segmented-pickers-dark",
                                                     "unselectedPicker",
                                                     {2, 16},
                                                     over(dark(DS::Palette::surfaceControl),
                                                          dark(DS::Palette::panelBackground))},
                                           PixelCase{"litToggleTile",
                                                     "toggle-rows-light",
                                                     "displayRow/toggleTile",
                                                     {16, 3},
                                                     dark(DS::Palette::accent)},
                                           PixelCase{"windowToggleTileLit",
                                                     "toggle-rows-light",
                                                     "windowRow/toggleTile",
                                                     {16, 3},
                                                     light(DS::Palette::accent)}),
                         [](const auto& info) { return std::string(info.param.name); });

// The keyboard focus ring: an accent stroke from 2 to 4 points outside the control, the
// background showing between them; within a segment, whose neighbours touch it, along its edge.
INSTANTIATE_TEST_SUITE_P(FocusRing, GalleryPixelTest,
                         ::testing::Values(PixelCase{"ringAroundThePrimaryActionLight",
                                                     "panel-idle-timer-focus-primary-light",
                                                     "primaryButton",
                                                     {100, -3},
                                                     light(DS::Palette::accent)},
                                           PixelCase{"gapBetweenRingAndPrimaryActionLight",
                                                     "panel-idle-timer-focus-primary-light",
                                                     "primaryButton",
                                                     {100, -1},
                                                     light(DS::Palette::panelBackground)},
                                           PixelCase{"ringAroundThePrimaryActionDark",
                                                     "panel-idle-timer-focus-primary-dark",
                                                     "primaryButton",
                                                     {100, -3},
                                                     dark(DS::Palette::accent)},
                                           PixelCase{"noRingWithoutTheKeyboardFocus",
                                                     "panel-idle-timer-dark",
                                                     "primaryButton",
                                                     {100, -3},
                                                     dark(DS::Palette::panelBackground)},
                                           PixelCase{"ringAlongTheEdgeOfACardSegment",
                                                     "panel-idle-timer-focus-segment-light",
                                                     "modePicker/segment_1",
                                                     {30, 1},
                                                     dark(DS::Palette::accent)},
                                           PixelCase{"ringAroundASettingsSwitchLight",
                                                     "settings-general-focus-switch-light",
                                                     "remainingTimeSwitch",
                                                     {16, -3},
                                                     light(DS::Palette::accent)},
                                           PixelCase{"ringAroundASettingsSwitchDark",
                                                     "settings-general-focus-switch-dark",
                                                     "remainingTimeSwitch",
                                                     {16, -3},
                                                     dark(DS::Palette::accent)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Several cases raise or lower the tolerance. A tolerance of 1 asks for the panel fill with no
// visible shadow. A tolerance of 40 with differsFrom needs some channel more than 40 levels away
// from the panel fill.
INSTANTIATE_TEST_SUITE_P(Surfaces, GalleryPixelTest,
                         ::testing::Values(PixelCase{"panelCornerShowsTheBackdrop",
                                                     "surfaces-light",
                                                     "panelSurface",
                                                     {2, 2},
                                                     kSurfacesBackdropLight,
                                                     Expectation::equals,
                                                     10},
                                           PixelCase{"panelCornerIsNotPanelFill",
                                                     "surfaces-light",
                                                     "panelSurface",
                                                     {2, 2},
                                                     light(DS::Palette::panelBackground),
                                                     Expectation::differsFrom,
                                                     10},
                                           PixelCase{"noShadowInsideThePanel",
                                                     "surfaces-light",
                                                     "panelSurface",
                                                     {180, 340},
                                                     light(DS::Palette::panelBackground),
                                                     Expectation::equals,
                                                     1},
                                           PixelCase{"shadowBelowThePanel",
                                                     "surfaces-light",
                                                     "panelSurface",
                                                     {180, 362},
                                                     kSurfacesBackdropLight,
                                                     Expectation::differsFrom,
                                                     3},
                                           PixelCase{"roundedCardCornerShowsTheBackdrop",
                                                     "card-controls-idle-light",
                                                     "card",
                                                     {1, 1},
                                                     light(DS::Palette::panelBackground)},
                                           PixelCase{"roundedCardCornerHidesTheGlow",
                                                     "card-controls-active-light",
                                                     "card",
                                                     {355, 1},
                                                     light(DS::Palette::panelBackground)},
                                           PixelCase{"roundedCardInsideIsTheIdleGradient",
                                                     "card-controls-idle-light",
                                                     "card",
                                                     {2, 60},
                                                     light(DS::Palette::panelBackground),
                                                     Expectation::differsFrom,
                                                     40},
                                           PixelCase{"cardSurfaceCornerShowsThePanel",
                                                     "surfaces-dark",
                                                     "cardSurface",
                                                     {1, 1},
                                                     dark(DS::Palette::panelBackground)},
                                           PixelCase{"cardSurfaceFill",
                                                     "surfaces-dark",
                                                     "cardSurface",
                                                     {6, 70},
                                                     over(dark(DS::Palette::surfaceGroup),
                                                          dark(DS::Palette::panelBackground))}),
                         [](const auto& info) { return std::string(info.param.name); });

// The radius is the button's corner radius in points before scaling. It decides how far in from
// each end the even run is checked.
struct PressedFillCase {
    const char* name;
    const char* scene;
    const char* item;
    double radius;
};

// Runs only on scenes that leave the named button pressed and shrunk.
class PressedFillTest : public GalleryFixture,
                        public ::testing::WithParamInterface<PressedFillCase> {};

// A pressed button shrinks; its fill runs evenly from one rounded end to the other, without a line
// where a corner meets the straight edge.
TEST_P(PressedFillTest, RunsEvenlyAcrossTheShrunkButton) {
    const PressedFillCase& pressed = GetParam();
    const auto view = stage(pressed.scene);
    ASSERT_NE(view, nullptr);
    QQuickItem* item = findSceneItem(*view, pressed.item);
    ASSERT_NE(item, nullptr) << pressed.item;
    // A scale of 1 or more means the scene did not leave the button pressed, so there is no shrunk
    // fill to examine.
    ASSERT_LT(item->scale(), 1.0);
    const QImage image = view->grabWindow();
    const double ratio = view->effectiveDevicePixelRatio();
    // The bounding rectangle mapped to the scene already includes the item's scale, so this is the
    // shrunk rectangle as it appears.
    const QRectF shown = item->mapRectToScene(item->boundingRect());
    // Offsets chosen in the item's own points, such as 5 and radius − 4, are multiplied by this
    // scale so they shrink with the button.
    const double scale = item->scale();
    // Rounds a scene position to the nearest device pixel. At ratio 2, x = 10.3 gives 21.
    const auto inWindow = [&](double x, double y) {
        return QPoint(int(std::lround(x * ratio)), int(std::lround(y * ratio)));
    };
    // Neighbours, since a translucent fill shows the card's gradient through it.
    const auto expectEven = [&image](QPoint from, QPoint step, int count) {
        // Each pixel is compared with the previous one, never with a fixed colour, so count pixels
        // give count − 1 comparisons. A count of 1 or less checks nothing.
        for (QPoint at = from + step; count > 1; at += step, --count) {
            const QColor before = image.pixelColor(at - step);
            const QColor actual = image.pixelColor(at);
            // A neighbour may differ by at most 2 levels per channel. Because ASSERT_LE leaves
            // only the lambda, the row's first jump ends the row check, and the column check still
            // runs.
            ASSERT_LE(channelDistance(actual, before), 2)
                << "at " << at.x() << "," << at.y() << " found " << actual.name().toStdString()
                << " beside " << before.name().toStdString();
        }
    };
    // Past each corner's curve and clear of the label: a row along the top, where corners meet the
    // top edge, and a column along the left side, where they meet the side.
    const double past = (pressed.radius - 4) * scale;
    const QPoint rowStart = inWindow(shown.left() + past, shown.top() + 5 * scale);
    const QPoint rowEnd = inWindow(shown.right() - past, shown.top() + 5 * scale);
    // The row must span more than twice the corner radius, so it crosses the stretch where both
    // corners meet the top edge, not a few pixels only.
    ASSERT_GT(rowEnd.x() - rowStart.x(), 2 * pressed.radius);
    expectEven(rowStart, {1, 0}, rowEnd.x() - rowStart.x());
    const QPoint columnStart = inWindow(shown.left() + 5 * scale, shown.top() + past);
    const QPoint columnEnd = inWindow(shown.left() + 5 * scale, shown.bottom() - past);
    // The column must span more than 4 pixels for its comparisons to cover the side.
    ASSERT_GT(columnEnd.y() - columnStart.y(), 4);
    expectEven(columnStart, {0, 1}, columnEnd.y() - columnStart.y());
}

// Action and card buttons use a corner radius of 12; start and stop buttons use 18.
INSTANTIATE_TEST_SUITE_P(
    Buttons, PressedFillTest,
    ::testing::Values(
        PressedFillCase{"actionButton", "action-buttons-primary-pressed-light", "primaryButton",
                        12},
        PressedFillCase{"startButton", "card-controls-start-pressed-light", "startButton", 18},
        PressedFillCase{"stopButton", "card-controls-stop-pressed-dark", "stopButton", 18},
        PressedFillCase{"cardButton", "card-controls-card-button-pressed-dark", "cardButton", 12}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnel::test
