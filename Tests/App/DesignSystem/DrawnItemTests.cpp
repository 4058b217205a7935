#include "CaseName.h"
#include "DesignSystem/DrawnItem.h"
#include "QuickTestSupport.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>

namespace tarnel::test {
namespace {

// A gradient card with rounded corners and a glow over it, as the panel's backdrop draws them.
QString gradientWithGlow(const QString& top) {
    return QStringLiteral(R"(Item {
        DiagonalGradientRect {
            objectName: "card"; x: 20; y: 20; width: 240; height: 180; radius: 18
            colors: ["%1", "#3050a0", "#102040"]
        }
        SoftShadow {
            objectName: "glow"; x: 150; y: 0; width: 160; height: 160; margin: 40; cornerRadius: 40
            color: "%1"; shadows: [{ "opacity": 0.8, "blur": 24, "x": 0, "y": 0 }]
        }
    })")
        .arg(top);
}

struct AheadCase {
    const char* name;
    // What changes after the items were drawn ahead, before the frame; none when empty.
    std::function<void(QuickScene&)> thenChange;
    // The scene a window drawn from the start at the end state shows.
    QString expected;
};
TARNEL_PRINTS_CASE_NAME(AheadCase)

void recolour(QuickScene& scene, const char* colour) {
    scene.item("card")->setProperty(
        "colors", QVariantList{QColor(colour), QColor("#3050a0"), QColor("#102040")});
    scene.item("glow")->setProperty("color", QColor(colour));
}

// A drawing made ahead stands for the next frame's only while nothing the item shows has changed
// since: the frame shows the items as a window drawn at that moment from the start would, never a
// drawing of a state they have left.
class DrawnAheadTest : public ::testing::TestWithParam<AheadCase> {};

TEST_P(DrawnAheadTest, ShowsTheItemsAsTheyAreAtTheFrame) {
    ASSERT_TRUE(ensureQuickApplication());
    QuickScene scene(gradientWithGlow("#e0a040"));
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    const QImage before = nextFrame(scene.window());
    recolour(scene, "#40c0e0");
    drawAheadWithin(*scene.root());
    if (GetParam().thenChange) {
        GetParam().thenChange(scene);
    }
    const QImage after = nextFrame(scene.window());

    QuickScene fresh(GetParam().expected);
    ASSERT_TRUE(fresh.ok()) << fresh.errors().toStdString();
    const QImage expected = nextFrame(fresh.window());
    EXPECT_NE(after, before);
    EXPECT_EQ(after, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DrawnAheadTest,
    ::testing::Values(
        AheadCase{"nothingAfter", {}, gradientWithGlow("#40c0e0")},
        AheadCase{"recolouredAfter", [](QuickScene& scene) { recolour(scene, "#c040e0"); },
                  gradientWithGlow("#c040e0")},
        AheadCase{"resizedAfter",
                  [](QuickScene& scene) {
                      scene.item("card")->setSize(QSizeF(200, 150));
                      scene.item("glow")->setSize(QSizeF(120, 120));
                  },
                  QString(gradientWithGlow("#40c0e0"))
                      .replace("width: 240; height: 180", "width: 200; height: 150")
                      .replace("width: 160; height: 160", "width: 120; height: 120")}),
    byName<AheadCase>);

// A drawn item that counts its drawings.
class CountedItem : public DrawnItem {
public:
    using DrawnItem::DrawnItem;
    int drawings = 0;

protected:
    Drawing draw(qreal ratio) override {
        ++drawings;
        return DrawnItem::draw(ratio);
    }
    void paint(QPainter* painter) override {
        painter->fillRect(QRectF(0, 0, width(), height()), QColor("#d04060"));
    }
};

// Drawing ahead is work taken from the next frame, not added to it: an item is drawn once for
// both, and one that is hidden, or lies in a hidden item, is not drawn until it shows.
TEST(DrawnAheadCountTest, DrawsEachShownItemOnceAndNoHiddenOne) {
    ASSERT_TRUE(ensureQuickApplication());
    QuickScene scene(QStringLiteral(R"(Item {
        Item { objectName: "hiddenGroup"; visible: false; width: 100; height: 100 }
    })"));
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    ASSERT_TRUE(waitForFrame(scene.window()));
    auto* shown = new CountedItem(scene.root());
    shown->setSize(QSizeF(60, 40));
    auto* hidden = new CountedItem(scene.root());
    hidden->setSize(QSizeF(60, 40));
    hidden->setVisible(false);
    auto* underHidden = new CountedItem(scene.item("hiddenGroup"));
    underHidden->setSize(QSizeF(60, 40));

    drawAheadWithin(*scene.root());
    EXPECT_EQ(shown->drawings, 1);
    ASSERT_TRUE(waitForFrame(scene.window()));
    EXPECT_EQ(shown->drawings, 1);
    EXPECT_EQ(hidden->drawings, 0);
    EXPECT_EQ(underHidden->drawings, 0);
    // Nothing changed since: a second call finds nothing to draw.
    drawAheadWithin(*scene.root());
    EXPECT_EQ(shown->drawings, 1);
}

} // namespace
} // namespace tarnel::test
