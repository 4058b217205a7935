#include "DesignSystem/DesignSystemObject.h"
#include "DesignSystem/DesignSystemQml.h"
#include "DesignSystem/ImmersivePalette.h"
#include "QtTestLoop.h"
#include "QuickTestSupport.h"
#include "SceneFixture.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace tarnel::test {
namespace {

QString backdrop(bool isActive) {
    return QString(R"(Item {
        ImmersiveBackdrop { objectName: "backdrop"; width: 300; height: 200; isActive: %1 }
    })")
        .arg(isActive ? "true" : "false");
}

std::function<void(QQmlEngine&)> reduceMotion(bool on) {
    return [on](QQmlEngine& engine) {
        designSystemOf(engine)->setReduceMotion(on);
    };
}

TEST(ImmersiveBackdropTest, FirstShownDuringASessionShowsTheActivePaletteAtOnce) {
    QuickScene scene(backdrop(true));
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    QQuickItem* item = scene.item("backdrop");
    EXPECT_EQ(item->property("progress").toDouble(), 1);
    const QColor expected = toQColor(DS::Immersive::activeGradient[0].opaque());
    QColor firstStop;
    QMetaObject::invokeMethod(
        designSystemOf(scene.engine())->property("immersive").value<QObject*>(), "gradientStop",
        Q_RETURN_ARG(QColor, firstStop), Q_ARG(int, 0),
        Q_ARG(double, item->property("progress").toDouble()));
    EXPECT_EQ(firstStop, expected);
}

struct BreathCase {
    const char* name;
    bool reduceMotion;
    bool breathes;
};

class BackdropBreathTest : public ::testing::TestWithParam<BreathCase> {};

TEST_P(BackdropBreathTest, TheGlowBreathesOnlyWithoutReduceMotion) {
    QuickScene scene(backdrop(false), 400, 300, reduceMotion(GetParam().reduceMotion));
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    EXPECT_EQ(scene.item("backdrop")->property("breathes").toBool(), GetParam().breathes);
    if (!GetParam().breathes) {
        EXPECT_DOUBLE_EQ(scene.item("backdrop")->property("glowFactor").toDouble(), 0.6);
        EXPECT_NEAR(scene.item("backdrop/cardHalo")->opacity(), 0.1 * 0.6, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Motion, BackdropBreathTest,
                         ::testing::Values(BreathCase{"reduceMotionOff", false, true},
                                           BreathCase{"reduceMotionOn", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImmersiveBackdropTest, StartingASessionMovesThePaletteInsteadOfJumping) {
    QuickScene scene(backdrop(false));
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    QQuickItem* item = scene.item("backdrop");
    item->setProperty("isActive", true);
    EXPECT_LT(item->property("progress").toDouble(), 1);
    EXPECT_TRUE(runQtLoopUntil([item] { return item->property("progress").toDouble() == 1.0; }));
}

struct GlowFramesCase {
    const char* name;
    bool isActive;
};

// The scenes' stepped clock drives the breath one 16 ms frame at a time, so every frame is seen.
// Each change of the glow's opacity is a frame the window draws again; frames whose pixels would
// not change are not drawn.
class BackdropGlowFramesTest : public SceneFixture,
                               public ::testing::WithParamInterface<GlowFramesCase> {};

TEST_P(BackdropGlowFramesTest, TheGlowIsDrawnAgainOnlyWhenOneOfItsColourLevelsChanges) {
    SceneRenderer& clock = renderer();
    QuickScene scene(backdrop(GetParam().isActive));
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    QQuickItem* item = scene.item("backdrop");
    QQuickItem* halo = scene.item("backdrop/cardHalo");
    const double progress = GetParam().isActive ? 1 : 0;
    const DS::Immersive::RGB colour = DS::Immersive::haloColour(progress);
    const double brightest = std::max({colour.red, colour.green, colour.blue});
    const double peak = DS::Immersive::haloOpacity(progress, true);
    // One colour level of the glow's brightest channel, in opacity.
    const double level = 1 / (255 * brightest);
    ASSERT_TRUE(runQtLoopUntil([item] { return item->property("breathes").toBool(); }));

    std::vector<double> drawn;
    QObject::connect(halo, &QQuickItem::opacityChanged, halo,
                     [halo, &drawn] { drawn.push_back(halo->opacity()); });
    const auto frames = std::lround(DS::Motion::breath.duration * 1000 / 16);
    double furthest = 0;
    for (long frame = 0; frame < frames; ++frame) {
        clock.advance(16);
        const double exact = peak * item->property("breath").toDouble();
        furthest = std::max(furthest, std::abs(halo->opacity() - exact));
    }
    // Never further than half a level from where the breath is: it looks as it always did.
    EXPECT_LE(furthest, level / 2 + 1e-9);
    // One half of a breath, from 60 % to the full glow: at most as many drawings as levels it
    // crosses (fewer where it crosses more than one in a frame), not one every frame.
    EXPECT_NEAR(halo->opacity(), peak, level);
    EXPECT_LE(static_cast<double>(drawn.size()), std::ceil(0.4 * peak / level) + 1);
}

INSTANTIATE_TEST_SUITE_P(Palette, BackdropGlowFramesTest,
                         ::testing::Values(GlowFramesCase{"idle", false},
                                           GlowFramesCase{"active", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnel::test
