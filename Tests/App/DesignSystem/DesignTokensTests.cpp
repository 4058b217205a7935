/*
 * Checks the design tokens, both as fixed values and as small pure functions: type styles, nested
 * corner radii, animation timings, elevation shadows, palette lookup and immersive colour mixing.
 * Most checks compare token constants against literal numbers, so changing a token means updating
 * its row here. The motion tests also sample timing curves and the morph spring over time. They
 * cover monotonic progress, the delayed hand-off between outgoing and incoming content, and the
 * spring's settling time. The immersive tests drive the gradient, halo and mix helpers with
 * progress from 0 to 1 and check that the endpoints match the idle and active palettes.
 */
#include "DesignSystem/DesignTokens.h"
#include "DesignSystem/ImmersivePalette.h"

#include <gtest/gtest.h>

namespace tarnel::DS {
namespace {

struct TypeCase {
    const char* name;
    TypeStyle style;
    double size;
    FontWeight weight;
    bool monospacedDigits;
};

class TypeStyleTest : public testing::TestWithParam<TypeCase> {};

TEST_P(TypeStyleTest, HasTheDesignedSizeAndWeight) {
    const TypeCase& typeCase = GetParam();
    EXPECT_EQ(typeCase.style.pointSize, typeCase.size);
    EXPECT_EQ(typeCase.style.weight, typeCase.weight);
    EXPECT_EQ(typeCase.style.monospacedDigits, typeCase.monospacedDigits);
}

// Value is the only style with monospaced digits and the only one above 13 points.
INSTANTIATE_TEST_SUITE_P(
    Typo, TypeStyleTest,
    testing::Values(TypeCase{"caption", Typo::caption, 12, FontWeight::regular, false},
                    TypeCase{"body", Typo::body, 13, FontWeight::regular, false},
                    TypeCase{"label", Typo::label, 13, FontWeight::medium, false},
                    TypeCase{"title", Typo::title, 13, FontWeight::semibold, false},
                    TypeCase{"value", Typo::value, 15, FontWeight::medium, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each row is the outer radius, the inset, and the expected radius of the inner shape.
struct NestedCase {
    const char* name;
    double outer;
    double inset;
    double expected;
};

class NestedRadiusTest : public testing::TestWithParam<NestedCase> {};

TEST_P(NestedRadiusTest, StaysConcentricAndNeverNegative) {
    EXPECT_DOUBLE_EQ(Radius::nested(GetParam().outer, GetParam().inset), GetParam().expected);
}

// The rows expect outer minus inset, clamped at zero. So 12 - 4 = 8 and 10.5 - 0.5 = 10, while 4 -
// 12 gives 0 rather than -8, and an equal inset also gives 0.
INSTANTIATE_TEST_SUITE_P(Radius, NestedRadiusTest,
                         testing::Values(NestedCase{"pickerSelection", 12, 4, 8},
                                         NestedCase{"insetLargerThanRadius", 4, 12, 0},
                                         NestedCase{"insetEqualToRadius", 12, 12, 0},
                                         NestedCase{"fractional", 10.5, 0.5, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AnimationCase {
    const char* name;
    Animation animation;
    TimingCurve curve;
    double duration;
    double delay;
};

class MotionTokenTest : public testing::TestWithParam<AnimationCase> {};

// Every token in this table must be a curve animation; the spring token morph is checked in its
// own test below.
TEST_P(MotionTokenTest, HasTheDesignedCurveDurationAndDelay) {
    const AnimationCase& motion = GetParam();
    EXPECT_EQ(motion.animation.kind, Animation::Kind::curve);
    EXPECT_EQ(motion.animation.curve, motion.curve);
    EXPECT_DOUBLE_EQ(motion.animation.duration, motion.duration);
    EXPECT_DOUBLE_EQ(motion.animation.delay, motion.delay);
}

// Each curve is four control values of a cubic Bezier timing function. contentIn waits 0.14, which
// is longer than contentOut's 0.10, and the panelContent test below relies on exactly these two
// numbers.
INSTANTIATE_TEST_SUITE_P(
    Motion, MotionTokenTest,
    testing::Values(AnimationCase{"panelIn", Motion::panelIn, {0.22, 1, 0.36, 1}, 0.22, 0},
                    AnimationCase{"panelOut", Motion::panelOut, {0.4, 0, 1, 1}, 0.15, 0},
                    AnimationCase{"micro", Motion::micro, {0.22, 1, 0.36, 1}, 0.15, 0},
                    AnimationCase{"contentOut", Motion::contentOut, {0.4, 0, 1, 1}, 0.10, 0},
                    AnimationCase{"contentIn", Motion::contentIn, {0.22, 1, 0.36, 1}, 0.22, 0.14},
                    AnimationCase{"reducedFade", Motion::reducedFade, {0, 0, 0.58, 1}, 0.15, 0},
                    AnimationCase{"breath", Motion::breath, {0.65, 0, 0.35, 1}, 1.6, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// With reduce motion on, resolved swaps any animation, spring or curve alike, for reducedFade.
// With it off, the input comes back unchanged.
TEST(MotionTest, ReduceMotionTurnsEveryAnimationIntoTheReducedFade) {
    EXPECT_EQ(Motion::resolved(Motion::morph, true), Motion::reducedFade);
    EXPECT_EQ(Motion::resolved(Motion::breath, true), Motion::reducedFade);
    EXPECT_EQ(Motion::resolved(Motion::morph, false), Motion::morph);
}

// Under reduced motion the panel content transition neither blurs nor scales, and it has no
// insertion or removal animation of its own.
TEST(MotionTest, ReducedContentTransitionHasNoBlurScaleOrAnimationOfItsOwn) {
    const Motion::ContentTransition transition = Motion::panelContent(true);
    EXPECT_FALSE(transition.blursAndScales);
    EXPECT_FALSE(transition.insertion.has_value());
    EXPECT_FALSE(transition.removal.has_value());
}

// Removal is complete by 0.10, its full duration. Insertion stays at 0 through its 0.14 delay, has
// started by 0.15, and reaches 1 only at 0.14 + 0.22 = 0.36, so the two checked animations leave a
// gap between 0.10 and 0.14.
TEST(MotionTest, IncomingContentStartsOnlyAfterOutgoingContentHasLeft) {
    const Motion::ContentTransition transition = Motion::panelContent(false);
    ASSERT_TRUE(transition.insertion && transition.removal);
    EXPECT_TRUE(transition.blursAndScales);
    EXPECT_DOUBLE_EQ(transition.removal->valueAt(0.10), 1);
    EXPECT_DOUBLE_EQ(transition.insertion->valueAt(0.14), 0);
    EXPECT_GT(transition.insertion->valueAt(0.15), 0);
    EXPECT_LT(transition.insertion->valueAt(0.35), 1);
    EXPECT_NEAR(transition.insertion->valueAt(0.36), 1, 1e-6);
}

TEST(MotionTest, TimingCurvesRunFromZeroToOneWithoutGoingBack) {
    for (const TimingCurve& curve : {Motion::emphasizedOut, Motion::accelerate,
                                     Motion::standardEaseOut, Motion::breath.curve}) {
        // Starting at 0 makes the first sample, taken at time 0, compare against a zero start. The
        // 1e-9 slack absorbs floating-point rounding.
        double previous = 0;
        // Takes 101 samples from 0 to 1 inclusive, and none may fall below the one before it.
        for (int step = 0; step <= 100; ++step) {
            const double value = curve.valueAt(step / 100.0);
            EXPECT_GE(value, previous - 1e-9);
            previous = value;
        }
        EXPECT_DOUBLE_EQ(curve.valueAt(0), 0);
        EXPECT_DOUBLE_EQ(curve.valueAt(1), 1);
    }
    // (0.4, 0, 1, 1) accelerates: it is well behind linear progress half-way through.
    EXPECT_LT(Motion::accelerate.valueAt(0.5), 0.4);
    // emphasizedOut behaves the other way round: at the midpoint it is already well ahead of
    // linear progress.
    EXPECT_GT(Motion::emphasizedOut.valueAt(0.5), 0.8);
}

// A damping fraction of 1 means critical damping, so no sample taken from 0 to 1 may exceed 1. The
// morph token's duration must match the spring's settling time to within 0.01, and by then the
// value must be within 0.001 of 1.
TEST(MotionTest, MorphSpringSettlesWithoutOvershoot) {
    EXPECT_EQ(Motion::morph.kind, Animation::Kind::spring);
    EXPECT_DOUBLE_EQ(Motion::morph.spring.response, 0.34);
    EXPECT_DOUBLE_EQ(Motion::morph.spring.dampingFraction, 1);
    EXPECT_DOUBLE_EQ(Motion::morph.spring.blendDuration, 0);
    for (int step = 0; step <= 100; ++step) {
        EXPECT_LE(Motion::morphSpring.valueAt(step / 100.0), 1);
    }
    EXPECT_NEAR(Motion::morphSpring.valueAt(Motion::morph.duration), 1, 0.001);
    EXPECT_NEAR(Motion::morphSpring.settlingDuration(), Motion::morph.duration, 0.01);
}

// first and second are the two shadows of a level; only a few fields of levels 1 and 3 are pinned
// here.
TEST(ElevationTest, LevelsHaveTheirTwoShadowsInOrder) {
    EXPECT_DOUBLE_EQ(Elevation::level1.first.opacity, 0.06);
    EXPECT_DOUBLE_EQ(Elevation::level1.second.offsetY, 0.5);
    EXPECT_DOUBLE_EQ(Elevation::level3.first.blurRadius, 20);
    EXPECT_DOUBLE_EQ(Elevation::level3.first.offsetY, 16);
    EXPECT_DOUBLE_EQ(Elevation::level3.second.opacity, 0.05);
}

// Each listed name must return a colour whose own name equals the query. Lookup is exact, so the
// lower-cased spelling and an empty name both find nothing.
TEST(PaletteTest, EveryCatalogueColourIsFoundByItsName) {
    for (const char* name : {"TextSecondary", "StatusActive", "StatusWarning", "SurfaceGroup",
                             "SurfaceControl", "SurfaceControlHover", "SurfaceSelected",
                             "PanelBackground", "StopActionFill", "AccentColor"}) {
        const auto colour = Palette::named(name);
        ASSERT_TRUE(colour.has_value()) << name;
        EXPECT_EQ(colour->name, name);
    }
    EXPECT_FALSE(Palette::named("textsecondary").has_value());
    EXPECT_FALSE(Palette::named("").has_value());
}

// Spot-checks two roles whose light and dark values must differ.
TEST(PaletteTest, AppearanceVariantsDifferWhereTheSurfaceChanges) {
    EXPECT_NE(Palette::panelBackground.in(Appearance::light),
              Palette::panelBackground.in(Appearance::dark));
    EXPECT_NE(Palette::textSecondary.in(Appearance::light),
              Palette::textSecondary.in(Appearance::dark));
}

struct MixCase {
    const char* name;
    Immersive::RGB from;
    Immersive::RGB to;
    double t;
    Immersive::RGB expected;
};

class MixTest : public testing::TestWithParam<MixCase> {};

// Declared ahead because the parameterised test body below calls it before its definition further
// down.
void expectNear(const Immersive::RGB& actual, const Immersive::RGB& expected);

TEST_P(MixTest, MovesEveryComponentByTheUnclampedFraction) {
    expectNear(GetParam().from.mixed(GetParam().to, GetParam().t), GetParam().expected);
}

// mixed must give from + (to - from) * t with no clamping on t. For halfway that is 0 + 1 * 0.5 =
// 0.5 and 0.4 - 0.4 * 0.5 = 0.2. For beyondEnd it is 0 + 0.5 * 2 = 1, and for beforeStart it is
// 0.5 + 0.5 * -1 = 0.
INSTANTIATE_TEST_SUITE_P(
    Immersive, MixTest,
    testing::Values(MixCase{"start", {0.2, 0.4, 0.6}, {1, 0, 0.5}, 0, {0.2, 0.4, 0.6}},
                    MixCase{"end", {0.2, 0.4, 0.6}, {1, 0, 0.5}, 1, {1, 0, 0.5}},
                    MixCase{"halfway", {0, 0.4, 1}, {1, 0, 0}, 0.5, {0.5, 0.2, 0.5}},
                    MixCase{"beyondEnd", {0, 0, 0}, {0.5, 0.5, 0.5}, 2, {1, 1, 1}},
                    MixCase{"beforeStart", {0.5, 0.5, 0.5}, {1, 1, 1}, -1, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Compares only the three channels, each to within 1e-12.
void expectNear(const Immersive::RGB& actual, const Immersive::RGB& expected) {
    EXPECT_NEAR(actual.red, expected.red, 1e-12);
    EXPECT_NEAR(actual.green, expected.green, 1e-12);
    EXPECT_NEAR(actual.blue, expected.blue, 1e-12);
}

// At progress 0 and 1, all three gradient stops and the halo colour must equal the idle and active
// palettes. haloOpacity scales its base by 0.6 when the second argument is false, so 0.1 becomes
// 0.06 and 0.55 becomes 0.33.
TEST(ImmersiveTest, GradientAndGlowAreTheIdleAndActivePalettesAtTheEnds) {
    for (std::size_t index = 0; index < 3; ++index) {
        expectNear(Immersive::gradientStops(0)[index], Immersive::idleGradient[index]);
        expectNear(Immersive::gradientStops(1)[index], Immersive::activeGradient[index]);
    }
    expectNear(Immersive::haloColour(0), Immersive::idleHalo);
    expectNear(Immersive::haloColour(1), Immersive::activeHalo);
    EXPECT_DOUBLE_EQ(Immersive::haloOpacity(0, false), 0.1 * 0.6);
    EXPECT_DOUBLE_EQ(Immersive::haloOpacity(0, true), 0.1);
    EXPECT_DOUBLE_EQ(Immersive::haloOpacity(1, false), 0.55 * 0.6);
    EXPECT_DOUBLE_EQ(Immersive::haloOpacity(1, true), 0.55);
}

// With nothing stored, progress is 1 or 0 depending on the second argument. A stored value such as
// 0.25 is returned as it is, whatever that argument says.
TEST(ImmersiveTest, FirstDrawingFollowsTheSessionUntilProgressIsStored) {
    EXPECT_EQ(Immersive::effectiveProgress(std::nullopt, true), 1);
    EXPECT_EQ(Immersive::effectiveProgress(std::nullopt, false), 0);
    EXPECT_EQ(Immersive::effectiveProgress(0.25, true), 0.25);
}

// Colours are compared with ==, so any change to a card colour must be mirrored here. The glass,
// glassHover and track whites differ only in alpha.
TEST(ImmersiveTest, CardColoursAreTheDesignedOnes) {
    EXPECT_EQ(Immersive::ivory, (Colour{0.96, 0.94, 0.90, 1}));
    EXPECT_DOUBLE_EQ(Immersive::ivoryMuted.alpha, 0.66);
    EXPECT_EQ(Immersive::charcoal, (Colour{0.11, 0.106, 0.10, 1}));
    EXPECT_EQ(Immersive::glass, (Colour{1, 1, 1, 0.12}));
    EXPECT_EQ(Immersive::glassHover, (Colour{1, 1, 1, 0.18}));
    EXPECT_EQ(Immersive::track, (Colour{1, 1, 1, 0.08}));
}

} // namespace
} // namespace tarnel::DS
