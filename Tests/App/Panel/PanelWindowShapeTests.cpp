// The panel's window with and without a compositing manager: its shape, and the margins that hold
// the card's shadow at every scale.
#include "PanelControllerFixture.h"

namespace tarnel::test {
namespace {

class PanelWindowShapeTest : public PanelControllerTest {};

TEST_F(PanelWindowShapeTest, WithoutACompositorTheWindowTakesTheRoundedCardsShape) {
    ASSERT_FALSE(displayComposites());
    open();
    // The window's new size is known before the window hears of it and shapes itself anew.
    const auto shapeFollowsSize = [this] {
        return runQtLoopUntil(
            [this] { return window().mask().boundingRect().size() == window().size(); });
    };
    const auto expectCardShape = [this] {
        const QRegion mask = window().mask();
        const int right = window().width() - 1;
        const int bottom = window().height() - 1;
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
            EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
        }
        EXPECT_TRUE(mask.contains(QPoint(right / 2, bottom / 2)));
        // The straight edges stay whole.
        EXPECT_TRUE(mask.contains(QPoint(right / 2, 0)));
        EXPECT_TRUE(mask.contains(QPoint(right / 2, bottom)));
        EXPECT_TRUE(mask.contains(QPoint(0, bottom / 2)));
        EXPECT_TRUE(mask.contains(QPoint(right, bottom / 2)));
    };
    ASSERT_TRUE(shapeFollowsSize());
    expectCardShape();

    // A running session's content is taller: the shape follows the window.
    const int idleHeight = window().height();
    click(item("primaryButton"));
    ASSERT_TRUE(runQtLoopUntil([&] { return window().height() != idleHeight; }));
    ASSERT_TRUE(shapeFollowsSize());
    expectCardShape();
}

TEST_F(PanelWindowShapeTest, WithACompositorTheWindowKeepsItsShadowMarginsUnshaped) {
    const FakeCompositor compositor;
    ASSERT_TRUE(displayComposites());
    open();
    EXPECT_FALSE(margins().isNull());
    EXPECT_TRUE(window().mask().isEmpty());
}

// How far in from each edge of a shadow item its drawing at `ratio` stays transparent, in units:
// from the edge to the first pixel that is not.
QMarginsF transparentEdges(SoftShadow& shadow, qreal ratio) {
    const DrawnItem::Drawing drawing = shadow.draw(ratio);
    const QImage& image = drawing.image;
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // A shortened drawing stands for the item's whole length by its middle, so its ends lie at the
    // item's ends.
    return QMarginsF(drawing.rect.left() + left / ratio, drawing.rect.top() + top / ratio,
                     shadow.width() - drawing.rect.right() + (image.width() - 1 - right) / ratio,
                     shadow.height() - drawing.rect.bottom() +
                         (image.height() - 1 - bottom) / ratio);
}

struct ShadowScaleCase {
    const char* name;
    qreal ratio;
};
TARNEL_PRINTS_CASE_NAME(ShadowScaleCase)

class PanelShadowMarginsTest : public PanelControllerTest,
                               public ::testing::WithParamInterface<ShadowScaleCase> {};

// Every pixel of the window is made, filled and blended by the X server and the compositor at each
// opening: the margins hold all the card's shadow shows, and the slide above, but not much more.
TEST_P(PanelShadowMarginsTest, HoldAllOfTheShadowAndLittleMore) {
    const FakeCompositor compositor;
    ASSERT_TRUE(displayComposites());
    open();
    auto* shadow = qobject_cast<SoftShadow*>(item(QStringLiteral("panelOuterShadow")));
    ASSERT_NE(shadow, nullptr);
    const qreal reach = shadow->property("margin").toReal();
    const QMarginsF edges = transparentEdges(*shadow, GetParam().ratio);
    // How far beyond the card the shadow shows on each side; above, the card comes in from 4
    // higher.
    const QMarginsF shown(reach - edges.left(), reach - edges.top() + 4, reach - edges.right(),
                          reach - edges.bottom());
    const QMargins held = margins();
    const std::initializer_list<std::tuple<const char*, qreal, int>> sides{
        {"left", shown.left(), held.left()},
        {"top", shown.top(), held.top()},
        {"right", shown.right(), held.right()},
        {"bottom", shown.bottom(), held.bottom()}};
    for (const auto& [side, needed, margin] : sides) {
        EXPECT_GE(margin, needed) << side;
        EXPECT_LE(margin, needed + 2) << side;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, PanelShadowMarginsTest,
                         ::testing::Values(ShadowScaleCase{"one", 1},
                                           ShadowScaleCase{"oneAndAQuarter", 1.25},
                                           ShadowScaleCase{"oneAndAHalf", 1.5},
                                           ShadowScaleCase{"two", 2}, ShadowScaleCase{"three", 3}),
                         byName<ShadowScaleCase>);

} // namespace
} // namespace tarnel::test
