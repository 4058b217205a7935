/*
 * Checks that SVGPath::append turns path data text into PathElements appended to a VectorPath, and
 * that the brand drawings built from such data fit their design boxes. Each parameterised case
 * pairs a data string with an expected path built from the move, line, curve and close helpers.
 * The cases pin down the reader's rules: only upper-case M, L, H, V, C and Z are understood,
 * numbers that are only partly formed or missing read as zero, and the first letter it cannot use
 * ends reading but keeps what was already read.
 */
#include "DesignSystem/BrandDrawings.h"
#include "DesignSystem/SVGPath.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

using Kind = PathElement::Kind;

PathElement move(double x, double y) {
    // Only the first point is given; the remaining points are left at their defaults.
    return {Kind::move, {{{x, y}}}};
}
PathElement line(double x, double y) {
    return {Kind::line, {{{x, y}}}};
}
PathElement curve(PathPoint a, PathPoint b, PathPoint end) {
    return {Kind::curve, {a, b, end}};
}
// A close carries no points.
PathElement close() {
    return {Kind::close};
}

// The name becomes the gtest case name through the lambda given to each instantiation.
struct PathCase {
    const char* name;
    const char* data;
    VectorPath expected;
};

class SVGPathTest : public testing::TestWithParam<PathCase> {};

TEST_P(SVGPathTest, ReadsTheDataIntoPathElements) {
    VectorPath path;
    SVGPath::append(GetParam().data, path);
    EXPECT_EQ(path, GetParam().expected);
}

// After a move, further coordinate pairs become lines. After Z the current point stays at the last
// point drawn, so in "M1 1L2 2ZH5" the H5 goes to (5, 2), not (5, 1).
INSTANTIATE_TEST_SUITE_P(
    Commands, SVGPathTest,
    testing::Values(
        PathCase{"moveThenLine", "M10 20L30 40", {move(10, 20), line(30, 40)}},
        PathCase{"pairsAfterMoveAreLines",
                 "M0,0 10,0 10,10Z",
                 {move(0, 0), line(10, 0), line(10, 10), close()}},
        PathCase{"horizontalAndVertical", "M0 0H8V6", {move(0, 0), line(8, 0), line(8, 6)}},
        PathCase{"cubicCurve", "M0 0C1 2 3 4 5 6", {move(0, 0), curve({1, 2}, {3, 4}, {5, 6})}},
        PathCase{"repeatedCurves",
                 "M0 0C1 1 2 2 3 3 4 4 5 5 6 6",
                 {move(0, 0), curve({1, 1}, {2, 2}, {3, 3}), curve({4, 4}, {5, 5}, {6, 6})}},
        PathCase{
            "closeKeepsCurrentPoint", "M1 1L2 2ZH5", {move(1, 1), line(2, 2), close(), line(5, 2)}},
        PathCase{"implicitMoveAtStart", "3 4 5 6", {move(3, 4), line(5, 6)}},
        PathCase{"empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A sign or a second decimal point starts a new number, so "M1e2-3" reads 100 then -3. A number
// text with nothing after its sign or exponent reads as zero, as in "M- 7" giving (0, 7).
INSTANTIATE_TEST_SUITE_P(
    Numbers, SVGPathTest,
    testing::Values(PathCase{"minusSeparates", "M5-3", {move(5, -3)}},
                    PathCase{"exponentWithSign", "M1e2-3", {move(100, -3)}},
                    PathCase{"secondPointStartsNumber", "M.5.5", {move(0.5, 0.5)}},
                    PathCase{"explicitPlus", "M+2 +3", {move(2, 3)}},
                    PathCase{"loneMinusIsZero", "M- 7", {move(0, 7)}},
                    PathCase{"exponentWithoutDigitsIsZero", "M1e 7", {move(0, 7)}},
                    PathCase{"exponentSignWithoutDigitsIsZero", "M1e- 7", {move(0, 7)}},
                    PathCase{"trailingPoint", "M5. 6", {move(5, 6)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Line feed, carriage return, vertical tab, form feed and the Unicode line and paragraph breaks
// separate numbers.
INSTANTIATE_TEST_SUITE_P(
    Separators, SVGPathTest,
    testing::Values(
        PathCase{"lineBreaks", "M1\n2\r\n3\r4\v5\f6", {move(1, 2), line(3, 4), line(5, 6)}},
        PathCase{"unicodeLineBreaks", "M1\u00852\u20283\u20294", {move(1, 2), line(3, 4)}},
        // A tab is no separator: it starts a number text that is not a number.
        PathCase{"tabIsNotASeparator", "M1\t2", {move(1, 0)}}),
    [](const auto& info) { return std::string(info.param.name); });

// In "M0 0L5Z" the Z stands where the line's y was expected, so it reads as a missing number: the
// line goes to (5, 0) and no close follows.
INSTANTIATE_TEST_SUITE_P(
    Malformed, SVGPathTest,
    testing::Values(PathCase{"lowerCaseCommandEndsReading", "M0 0 m1 1 L5 5", {move(0, 0)}},
                    PathCase{"unsupportedCommandEndsReading", "M0 0Q1 1 2 2L5 5", {move(0, 0)}},
                    PathCase{"commandTakenAsMissingNumber", "M0 0L5Z", {move(0, 0), line(5, 0)}},
                    PathCase{"missingNumbersAtEndAreZero", "M3", {move(3, 0)}},
                    PathCase{"lowerCaseCloseDoesNotClose", "M0 0L1 1z", {move(0, 0), line(1, 1)}},
                    PathCase{"unknownLetterEndsReading", "M0 0X 1 1", {move(0, 0)}},
                    PathCase{"nonAsciiLetterEndsReading", "M0 0\u00e9 1 1", {move(0, 0)}},
                    PathCase{"brokenUtf8EndsReading", "M0 0\xff 1 1", {move(0, 0)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The path is not cleared first; new elements follow the existing ones.
TEST(SVGPathTest, AppendsToWhatThePathAlreadyHolds) {
    VectorPath path{move(9, 9)};
    SVGPath::append("M1 1", path);
    EXPECT_EQ(path, (VectorPath{move(9, 9), move(1, 1)}));
}

// path() must hand back the same object on each call, each outline must start with a move and end
// closed, and every point used must lie inside the design box.
TEST(BrandLogoTest, IsReadOnceIntoClosedOutlinesInsideTheDesignBox) {
    const VectorPath& path = BrandLogo::path();
    EXPECT_EQ(&path, &BrandLogo::path());
    std::size_t moves = 0;
    std::size_t closes = 0;
    for (const PathElement& element : path) {
        moves += element.kind == Kind::move ? 1 : 0;
        closes += element.kind == Kind::close ? 1 : 0;
        // Curves use three points, closes none and moves and lines one; unused slots are not
        // checked.
        const std::size_t used = element.kind == Kind::curve   ? 3
                                 : element.kind == Kind::close ? 0
                                                               : 1;
        for (std::size_t index = 0; index < used; ++index) {
            EXPECT_GE(element.points[index].x, 0);
            EXPECT_LE(element.points[index].x, BrandLogo::designWidth);
            EXPECT_GE(element.points[index].y, 0);
            EXPECT_LE(element.points[index].y, BrandLogo::designHeight);
        }
    }
    // One move per data string means each string yields exactly one outline.
    EXPECT_EQ(moves, BrandLogo::pathData().size());
    EXPECT_EQ(closes, moves);
}

struct FitCase {
    const char* name;
    Rect rect;
    Placement expected;
};

class BrandLogoFitTest : public testing::TestWithParam<FitCase> {};

TEST_P(BrandLogoFitTest, KeepsProportionsAndCentres) {
    const Placement placement = BrandLogo::fitting(GetParam().rect);
    EXPECT_NEAR(placement.scale, GetParam().expected.scale, 1e-12);
    EXPECT_NEAR(placement.dx, GetParam().expected.dx, 1e-9);
    EXPECT_NEAR(placement.dy, GetParam().expected.dy, 1e-9);
}

// For a 100 by 100 rect the width limits, so the scale is 100/1300 ≈ 0.0769 and the 255-high logo,
// about 19.6 high, is centred at dy ≈ 50 − 9.8. For 2600 by 51 the height limits, so the scale is
// 51/255 = 0.2, the logo is 260 wide and dx = 10 + (2600 − 260)/2 = 1180.
INSTANTIATE_TEST_SUITE_P(
    Fitting, BrandLogoFitTest,
    testing::Values(FitCase{"designBoxIsUnchanged", {0, 0, 1300, 255}, {1, 0, 0}},
                    FitCase{"squareCentresVertically",
                            {0, 0, 100, 100},
                            {100.0 / 1300, 0, 50 - 255 * (100.0 / 1300) / 2}},
                    FitCase{"tallLimitsByHeightAndCentresHorizontally",
                            {10, 20, 2600, 51},
                            {0.2, 10 + 1300 - 130, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BrandMarkTest, HeightKeepsTheDesignProportion) {
    // A width of 23 giving about 12.698 fixes the design ratio near 0.552.
    EXPECT_NEAR(BrandMark::height(23), 12.698, 0.001);
    EXPECT_DOUBLE_EQ(BrandMark::height(BrandMark::designWidth), BrandMark::designHeight);
}

// At half the design width every point is halved about the origin, shown here on the base's first
// point, which follows the wing's elements.
TEST(BrandMarkTest, PathIsWingThenBaseScaledAboutTheOrigin) {
    const VectorPath wing = BrandMark::wing();
    const VectorPath base = BrandMark::base();
    const VectorPath mark = BrandMark::path(BrandMark::designWidth / 2);
    ASSERT_EQ(mark.size(), wing.size() + base.size());
    EXPECT_EQ(wing.back().kind, Kind::close);
    EXPECT_EQ(base.back().kind, Kind::close);
    EXPECT_EQ(mark[wing.size()].kind, Kind::move);
    EXPECT_DOUBLE_EQ(mark[wing.size()].points[0].x, base.front().points[0].x / 2);
    EXPECT_DOUBLE_EQ(mark[wing.size()].points[0].y, base.front().points[0].y / 2);
    // Only the upper bounds of the design box are checked here.
    for (const VectorPath& part : {wing, base}) {
        for (const PathElement& element : part) {
            for (const PathPoint& point : element.points) {
                EXPECT_LE(point.x, BrandMark::designWidth);
                EXPECT_LE(point.y, BrandMark::designHeight);
            }
        }
    }
}

} // namespace
} // namespace tarnel
