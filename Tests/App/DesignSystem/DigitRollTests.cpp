// A numeral whose text changes: only the changed characters move, in the direction asked, and
// nothing moves without a transition.
#include "QuickTestSupport.h"

#include <QQuickItem>
#include <algorithm>
#include <gtest/gtest.h>

namespace tarnel::testing {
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
        transition: "%1"
    })")
                         .arg(c.transition));
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    scene.root()->setProperty("text", QStringLiteral("0:42:09"));
    EXPECT_EQ(cellsInMotion(scene.root()), c.moving);
    EXPECT_TRUE(waitUntil([&] {
        const auto moving = cellsInMotion(scene.root());
        return std::none_of(moving.begin(), moving.end(), [](bool m) { return m; });
    }));
}

const std::vector<bool> kLastTwoMove{false, false, false, false, false, true, true};

INSTANTIATE_TEST_SUITE_P(Transitions, DigitRollTest,
                         ::testing::Values(RollCase{"CountingDown", "countingDown", kLastTwoMove},
                                           RollCase{"CountingUp", "countingUp", kLastTwoMove},
                                           RollCase{"CrossFade", "crossFade", kLastTwoMove},
                                           RollCase{"None", "none", std::vector<bool>(7, false)}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tarnel::testing
