#include "DesignSystem/DesignSystemObject.h"
#include "DesignSystem/DesignSystemQml.h"
#include "DesignSystem/ImmersivePalette.h"
#include "QtTestLoop.h"
#include "QuickTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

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

} // namespace
} // namespace tarnel::test
