/*
 * Pins what each control look function returns for a given interaction state, and also checks the
 * segmented-picker, toggle-tile and colour-resolution rules. Most cases are table-driven: each row
 * holds a look function, a state and the exact expected result, and one parameterised test
 * compares them with EXPECT_EQ. Look functions that take a kind plus a state are wrapped into
 * one-argument functions so that every row can store the same function pointer type. The state
 * constants are defined once and shared by all the suites.
 */
#include "DesignSystem/ControlLooks.h"

#include <gtest/gtest.h>

namespace tarnel::DS {
namespace {

using R = ColourRole;

// The four flags are positional. Across these constants the first is false only in the two
// disabled states, and the fourth is set only for the reduced-motion press. Reordering
// ControlState's members would therefore silently change every case below.
constexpr ControlState kResting{true, false, false, false};
constexpr ControlState kHovered{true, true, false, false};
constexpr ControlState kPressed{true, true, true, false};
// This is a press with the second flag clear. Every row that uses it expects exactly the result
// that the hovered press gives.
constexpr ControlState kPressedNotHovered{true, false, true, false};
constexpr ControlState kPressedReduced{true, true, true, true};
constexpr ControlState kDisabledHovered{false, true, false, false};
// This is a disabled state with both the hover and press flags set. Rows that use it expect both
// flags to be ignored, giving the same result as the disabled-hovered state.
constexpr ControlState kDisabledPressed{false, true, true, false};

// Each row is the look function under test, the state to feed it, and the whole ControlLook it
// must equal. The last argument of each instantiation turns name into the test's name, so names
// must stay unique and use only letters, digits and underscores.
struct LookCase {
    const char* name;
    // This is a plain function pointer, so only functions or captureless lambdas with exactly this
    // signature fit, which is why the wrappers below exist.
    ControlLook (*look)(ControlState);
    ControlState state;
    ControlLook expected;
};

class ControlLookTest : public testing::TestWithParam<LookCase> {};

// Compares the whole ControlLook in a single EXPECT_EQ, so ControlLook must support ==.
TEST_P(ControlLookTest, DrawsTheStateAsDesigned) {
    EXPECT_EQ(GetParam().look(GetParam().state), GetParam().expected);
}

// Binds one button or panel kind so that the two-argument look functions match LookCase's
// one-argument pointer type.
ControlLook primary(ControlState state) {
    return actionButtonLook(ActionButtonKind::primary, state);
}
ControlLook secondary(ControlState state) {
    return actionButtonLook(ActionButtonKind::secondary, state);
}
ControlLook tertiary(ControlState state) {
    return actionButtonLook(ActionButtonKind::tertiary, state);
}
ControlLook start(ControlState state) {
    return panelCTALook(PanelCTAKind::start, state);
}
ControlLook stop(ControlState state) {
    return panelCTALook(PanelCTAKind::stop, state);
}

// For primary and secondary buttons, the third value is 0 at rest, 0.07 on hover and 0.14 on
// press. The fourth value drops to 0.97 on a press but stays 1 under reduced motion, which still
// keeps the 0.14. Tertiary hover changes only the fill and leaves the third value at 0. Disabled
// rows ignore both hover and press: they show surfaceControl with textSecondary, or clear for
// tertiary, with values 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    ActionButton, ControlLookTest,
    testing::Values(
        LookCase{"primaryResting", primary, kResting, {{R::accent}, {R::white}, 0, 1}},
        LookCase{"primaryHovered", primary, kHovered, {{R::accent}, {R::white}, 0.07, 1}},
        LookCase{"primaryPressed", primary, kPressed, {{R::accent}, {R::white}, 0.14, 0.97}},
        LookCase{"primaryPressedOutsideHover",
                 primary,
                 kPressedNotHovered,
                 {{R::accent}, {R::white}, 0.14, 0.97}},
        LookCase{"primaryPressedReduceMotion",
                 primary,
                 kPressedReduced,
                 {{R::accent}, {R::white}, 0.14, 1}},
        LookCase{"primaryDisabledUnderPointer",
                 primary,
                 kDisabledHovered,
                 {{R::surfaceControl}, {R::textSecondary}, 0, 1}},
        LookCase{"primaryDisabledNeverPressed",
                 primary,
                 kDisabledPressed,
                 {{R::surfaceControl}, {R::textSecondary}, 0, 1}},
        LookCase{"secondaryResting",
                 secondary,
                 kResting,
                 {{R::surfaceControl}, {R::labelPrimary}, 0, 1}},
        LookCase{"secondaryHovered",
                 secondary,
                 kHovered,
                 {{R::surfaceControlHover}, {R::labelPrimary}, 0.07, 1}},
        LookCase{"secondaryDisabled",
                 secondary,
                 kDisabledHovered,
                 {{R::surfaceControl}, {R::textSecondary}, 0, 1}},
        LookCase{"tertiaryResting", tertiary, kResting, {{R::clear}, {R::textSecondary}, 0, 1}},
        LookCase{"tertiaryHoveredShowsFillNotOverlay",
                 tertiary,
                 kHovered,
                 {{R::surfaceControl}, {R::labelPrimary}, 0, 1}},
        LookCase{"tertiaryPressed",
                 tertiary,
                 kPressed,
                 {{R::surfaceControl}, {R::labelPrimary}, 0.14, 0.97}},
        LookCase{"tertiaryPressedWithoutHoverKeepsItsFill",
                 tertiary,
                 kPressedNotHovered,
                 {{R::surfaceControl}, {R::labelPrimary}, 0.14, 0.97}},
        LookCase{"tertiaryDisabled",
                 tertiary,
                 kDisabledHovered,
                 {{R::clear}, {R::textSecondary}, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Panel calls to action use a lighter hover (0.06) and a shallower press (0.985) than action
// buttons. The stop kind uses stopActionFill with ivory, yet disables to the same surfaceControl
// and textSecondary pair. Card, glass-icon and stepper looks show hover only through the
// glassHover fill, with a third value of 0. Their disabled text carries an alpha in its colour
// pair instead: 0.35 for the card button and 0.30 for the stepper half.
INSTANTIATE_TEST_SUITE_P(
    CardControls, ControlLookTest,
    testing::Values(
        LookCase{"startResting", start, kResting, {{R::accent}, {R::white}, 0, 1}},
        LookCase{"startHovered", start, kHovered, {{R::accent}, {R::white}, 0.06, 1}},
        LookCase{"startPressed", start, kPressed, {{R::accent}, {R::white}, 0.14, 0.985}},
        LookCase{
            "startPressedReduceMotion", start, kPressedReduced, {{R::accent}, {R::white}, 0.14, 1}},
        LookCase{"stopResting", stop, kResting, {{R::stopActionFill}, {R::ivory}, 0, 1}},
        LookCase{"startDisabledUnderPointer",
                 start,
                 kDisabledHovered,
                 {{R::surfaceControl}, {R::textSecondary}, 0, 1}},
        LookCase{"stopDisabledPressed",
                 stop,
                 kDisabledPressed,
                 {{R::surfaceControl}, {R::textSecondary}, 0, 1}},
        LookCase{"cardButtonHoverOnlyLightens",
                 cardButtonLook,
                 kHovered,
                 {{R::glassHover}, {R::ivory}, 0, 1}},
        LookCase{"cardButtonPressed",
                 cardButtonLook,
                 kPressed,
                 {{R::glassHover}, {R::ivory}, 0.16, 0.97}},
        LookCase{"cardButtonDisabled",
                 cardButtonLook,
                 kDisabledHovered,
                 {{R::glass}, {R::ivory, 0.35}, 0, 1}},
        LookCase{
            "glassIconHovered", glassIconButtonLook, kHovered, {{R::glassHover}, {R::ivory}, 0, 1}},
        LookCase{"glassIconPressed",
                 glassIconButtonLook,
                 kPressed,
                 {{R::glassHover}, {R::ivory}, 0, 0.94}},
        LookCase{"stepperHalfPressed",
                 stepperHalfLook,
                 kPressed,
                 {{R::glassHover}, {R::ivory}, 0, 0.96}},
        LookCase{"stepperHalfPressedReduceMotion",
                 stepperHalfLook,
                 kPressedReduced,
                 {{R::glassHover}, {R::ivory}, 0, 1}},
        LookCase{"stepperHalfDisabledShowsNoHover",
                 stepperHalfLook,
                 kDisabledHovered,
                 {{R::glass}, {R::ivory, 0.30}, 0, 1}},
        LookCase{"stepperHalfDisabledNeverScales",
                 stepperHalfLook,
                 kDisabledPressed,
                 {{R::glass}, {R::ivory, 0.30}, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Small buttons show no overlay in any of these rows; hover changes only the fill and label roles.
// A disabled step button keeps the surfaceControl fill with labelTertiary even under the pointer.
INSTANTIATE_TEST_SUITE_P(SmallButtons, ControlLookTest,
                         testing::Values(LookCase{"iconButtonResting",
                                                  iconButtonLook,
                                                  kResting,
                                                  {{R::clear}, {R::textSecondary}, 0, 1}},
                                         LookCase{"iconButtonHovered",
                                                  iconButtonLook,
                                                  kHovered,
                                                  {{R::surfaceControl}, {R::labelPrimary}, 0, 1}},
                                         LookCase{
                                             "stepButtonHovered",
                                             stepButtonLook,
                                             kHovered,
                                             {{R::surfaceControlHover}, {R::labelPrimary}, 0, 1}},
                                         LookCase{"stepButtonDisabledUnderPointer",
                                                  stepButtonLook,
                                                  kDisabledHovered,
                                                  {{R::surfaceControl}, {R::labelTertiary}, 0, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Segment rows check only the title role and weight. The style-dependent sizes, fills and
// truncation are covered by the single test further down.
struct SegmentCase {
    const char* name;
    SegmentedStyle style;
    bool selected;
    bool hovered;
    ColourRole title;
    FontWeight weight;
};

class SegmentLookTest : public testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentLookTest, TitleColourAndWeightFollowSelectionAndHover) {
    const SegmentLook look = segmentLook(GetParam().style, GetParam().selected, GetParam().hovered);
    EXPECT_EQ(look.title.role, GetParam().title);
    EXPECT_EQ(look.weight, GetParam().weight);
}

// Selection outranks hover, because a selected segment gives the same title whether it is hovered
// or not. In the standard style, hover alone lifts the title to labelPrimary and the weight stays
// medium throughout. The card style uses charcoal semibold when selected, ivory when only hovered,
// and ivoryMuted at rest.
INSTANTIATE_TEST_SUITE_P(
    SegmentedPicker, SegmentLookTest,
    testing::Values(SegmentCase{"standardSelected", SegmentedStyle::standard, true, false,
                                R::labelPrimary, FontWeight::medium},
                    SegmentCase{"standardSelectedHovered", SegmentedStyle::standard, true, true,
                                R::labelPrimary, FontWeight::medium},
                    SegmentCase{"standardHovered", SegmentedStyle::standard, false, true,
                                R::labelPrimary, FontWeight::medium},
                    SegmentCase{"standardResting", SegmentedStyle::standard, false, false,
                                R::textSecondary, FontWeight::medium},
                    SegmentCase{"cardSelected", SegmentedStyle::card, true, false, R::charcoal,
                                FontWeight::semibold},
                    SegmentCase{"cardSelectedHovered", SegmentedStyle::card, true, true,
                                R::charcoal, FontWeight::semibold},
                    SegmentCase{"cardHovered", SegmentedStyle::card, false, true, R::ivory,
                                FontWeight::medium},
                    SegmentCase{"cardResting", SegmentedStyle::card, false, false, R::ivoryMuted,
                                FontWeight::medium}),
    [](const auto& info) { return std::string(info.param.name); });

// Both looks are taken unselected and unhovered, so every difference checked here comes from the
// style alone.
TEST(SegmentLookTest, StylesDifferInSizesFillsAndTitleRules) {
    const SegmentLook standard = segmentLook(SegmentedStyle::standard, false, false);
    const SegmentLook card = segmentLook(SegmentedStyle::card, false, false);
    EXPECT_EQ(standard.minimumHeight, 32);
    EXPECT_EQ(card.minimumHeight, 36);
    EXPECT_EQ(standard.titleMargin, 4);
    EXPECT_EQ(card.titleMargin, 14);
    EXPECT_EQ(standard.fontSize, 13);
    EXPECT_EQ(card.fontSize, 12);
    EXPECT_EQ(standard.minimumTitleScale, 0.85);
    EXPECT_EQ(card.minimumTitleScale, 1);
    EXPECT_TRUE(standard.titleTruncates);
    EXPECT_FALSE(card.titleTruncates);
    EXPECT_EQ(standard.pill.role, R::surfaceSelected);
    EXPECT_EQ(card.pill.role, R::ivory);
    EXPECT_EQ(standard.track.role, R::surfaceControl);
    EXPECT_EQ(card.track.role, R::track);
    // The pill at the minimum height: inset 4 on both sides.
    EXPECT_EQ(standard.minimumHeight - 2 * kSegmentInset, 24);
    EXPECT_EQ(card.minimumHeight - 2 * kSegmentInset, 28);
}

// Each row is whether the tile is on, whether its switch is shown, and the pair of colour roles it
// must produce.
struct TileCase {
    const char* name;
    bool isOn;
    bool isToggleVisible;
    ToggleTileLook expected;
};

class ToggleTileTest : public testing::TestWithParam<TileCase> {};

TEST_P(ToggleTileTest, LightsOnlyWhileOnWithItsSwitchShown) {
    EXPECT_EQ(toggleTileLook(GetParam().isOn, GetParam().isToggleVisible), GetParam().expected);
}

// Only the on-with-switch row yields the white and accent roles. Turning the tile off or hiding
// its switch both fall back to ivory and glass, so a tile with a hidden switch never shows the on
// colours.
INSTANTIATE_TEST_SUITE_P(
    ToggleRow, ToggleTileTest,
    testing::Values(TileCase{"onWithSwitch", true, true, {{R::white}, {R::accent}}},
                    TileCase{"offWithSwitch", false, true, {{R::ivory}, {R::glass}}},
                    TileCase{"onWithoutSwitch", true, false, {{R::ivory}, {R::glass}}},
                    TileCase{"offWithoutSwitch", false, false, {{R::ivory}, {R::glass}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Catalogue roles such as surfaceControl resolve through Palette for the requested appearance,
// while the card role ivory resolves identically in light and dark. The second value in a role
// pair becomes the resolved alpha (0.35 here), and clear always resolves to alpha 0.
TEST(ColourResolutionTest, CatalogueRolesFollowTheAppearanceAndCardRolesDoNot) {
    EXPECT_EQ(resolve({R::surfaceControl}, Appearance::light),
              Palette::surfaceControl.in(Appearance::light));
    EXPECT_EQ(resolve({R::surfaceControl}, Appearance::dark),
              Palette::surfaceControl.in(Appearance::dark));
    EXPECT_EQ(resolve({R::ivory}, Appearance::light), resolve({R::ivory}, Appearance::dark));
    EXPECT_DOUBLE_EQ(resolve({R::ivory, 0.35}, Appearance::dark).alpha, 0.35);
    EXPECT_DOUBLE_EQ(resolve({R::clear}, Appearance::light).alpha, 0);
}

} // namespace
} // namespace tarnel::DS
