// A numeral whose text changes: only the changed characters move, in the direction asked, and
// nothing moves without a transition.
#include "QtTestLoop.h"
#include "QuickTestSupport.h"

#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace tarnel::test {
namespace {

// The cells of the numeral in order, and whether each shows a leaving character.
std::vector<bool> cellsInMotion(QQuickItem* numeral) {
    std::vector<bool> moving;
    QQuickItem* row = findItem(numeral, QStringLiteral("digitCells"));
    for (QQuickItem* cell : row->childItems()) {
        if (cell->property("progress").isValid()) {
            moving.push_back(cell->property("progress").toDouble() < 1);
        }
    }
    return moving;
}

struct RollCase {
    std::string name;
    QString transition;
    std::vector<bool> moving;
};

class DigitRollTest : public ::testing::TestWithParam<RollCase> {};

TEST_P(DigitRollTest, OnlyTheChangedCharactersMove) {
    const RollCase& c = GetParam();
    QuickScene scene(QStringLiteral(R"(DigitCellText {
        objectName: "numeral"
        width: 300; height: 60
        text: "0:42:10"
        transition: %1
    })")
                         .arg(c.transition));
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    scene.root()->setProperty("text", QStringLiteral("0:42:09"));
    EXPECT_EQ(cellsInMotion(scene.root()), c.moving);
    EXPECT_TRUE(runQtLoopUntil([&] {
        const auto moving = cellsInMotion(scene.root());
        return std::none_of(moving.begin(), moving.end(), [](bool m) { return m; });
    }));
}

const std::vector<bool> kLastTwoMove{false, false, false, false, false, true, true};

INSTANTIATE_TEST_SUITE_P(
    Transitions, DigitRollTest,
    ::testing::Values(RollCase{"CountingDown", "DigitTransition.CountingDown", kLastTwoMove},
                      RollCase{"CountingUp", "DigitTransition.CountingUp", kLastTwoMove},
                      RollCase{"CrossFade", "DigitTransition.CrossFade", kLastTwoMove},
                      RollCase{"None", "DigitTransition.None", std::vector<bool>(7, false)}),
    [](const auto& info) { return info.param.name; });

// The rows of `image` between `top` and `bottom` (exclusive) hold no pixel darker than the white
// ground.
bool rowsAreBlank(const QImage& image, int top, int bottom) {
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 200) {
                return false;
            }
        }
    }
    return true;
}

struct ClipCase {
    std::string name;
    QString transition;
};

class DigitRollClipTest : public ::testing::TestWithParam<ClipCase> {};

// Halfway through a roll the leaving digit has slid partly out of its line and the coming one
// partly in: neither may be drawn over the lines above and below.
TEST_P(DigitRollClipTest, ARollingDigitStaysInsideItsLine) {
    QuickScene scene(QStringLiteral(R"(Rectangle {
        width: 400; height: 300
        color: "white"
        DigitCellText {
            objectName: "numeral"
            y: 100
            width: 400; height: implicitHeight
            font.pixelSize: 80
            color: "black"
            text: "10"
            transition: %1
        }
    })")
                         .arg(GetParam().transition));
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    QQuickItem* numeral = scene.item("numeral");
    ASSERT_NE(numeral, nullptr);
    numeral->setProperty("text", QStringLiteral("19"));
    QQuickItem* rolling = findItem(numeral, QStringLiteral("digitCells"))->childItems().value(1);
    ASSERT_NE(rolling, nullptr);
    ASSERT_LT(rolling->property("progress").toDouble(), 1);
    // Hold the roll halfway.
    for (QObject* child : rolling->children()) {
        if (QByteArray(child->metaObject()->className()).contains("NumberAnimation")) {
            QMetaObject::invokeMethod(child, "stop");
        }
    }
    rolling->setProperty("progress", 0.5);
    const QImage image = scene.window().grabWindow();
    const QRectF line = rolling->mapRectToScene(QRectF(0, 0, rolling->width(), rolling->height()));
    const int top = int(std::floor(line.top()));
    const int bottom = int(std::ceil(line.bottom()));
    EXPECT_TRUE(rowsAreBlank(image, 0, top)) << "ink above the line";
    EXPECT_TRUE(rowsAreBlank(image, bottom, image.height())) << "ink below the line";
    EXPECT_FALSE(rowsAreBlank(image, top, bottom)) << "the numeral is not drawn at all";
}

INSTANTIATE_TEST_SUITE_P(Rolls, DigitRollClipTest,
                         ::testing::Values(ClipCase{"CountingDown", "DigitTransition.CountingDown"},
                                           ClipCase{"CountingUp", "DigitTransition.CountingUp"}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tarnel::test
