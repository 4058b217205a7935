#include "CaseName.h"
#include "Panel/PanelPlacement.h"

#include <climits>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tarnel {
namespace {

constexpr PanelSize kPanel{300, 400};

// Panels keep 8 pixels from the left and right edges of the available area.
// A 1920×1080 screen with a 32-pixel bar at the top, and a second one to its right whose bar
// sits at the bottom.
const std::vector<ScreenAreas> kScreens{
    ScreenAreas{ScreenRect{0, 0, 1920, 1080}, ScreenRect{0, 32, 1920, 1048}},
    ScreenAreas{ScreenRect{1920, 0, 1280, 1024}, ScreenRect{1920, 0, 1280, 984}},
};

struct PlacementCase {
    const char* name;
    std::optional<ScreenPoint> anchor;
    ScreenPoint origin;
};

TARNEL_PRINTS_CASE_NAME(PlacementCase)

class PanelPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PanelPlacementTest, OpensBesideTheTrayInsideTheAvailableArea) {
    const PlacementCase& c = GetParam();
    EXPECT_EQ(panelOrigin(c.anchor, kPanel, kScreens), c.origin);
}

INSTANTIATE_TEST_SUITE_P(
    Trays, PanelPlacementTest,
    ::testing::Values(
        PlacementCase{"TopTrayOpensBelow", ScreenPoint{1000, 16}, ScreenPoint{850, 32}},
        PlacementCase{"TopTrayBelowTheBarKeepsTheGap", ScreenPoint{1000, 40}, ScreenPoint{850, 46}},
        PlacementCase{"BottomTrayOpensAbove", ScreenPoint{2500, 1004}, ScreenPoint{2350, 584}},
        PlacementCase{"BottomTrayNearTheBarStaysAboveIt", ScreenPoint{2500, 1020},
                      ScreenPoint{2350, 584}},
        PlacementCase{"RightEdgeKeepsTheMargin", ScreenPoint{1910, 16}, ScreenPoint{1612, 32}},
        PlacementCase{"LeftEdgeKeepsTheMargin", ScreenPoint{5, 16}, ScreenPoint{8, 32}},
        PlacementCase{"SecondScreensLeftEdgeKeepsTheMargin", ScreenPoint{1930, 1010},
                      ScreenPoint{1928, 584}},
        PlacementCase{"NoPointTakesTheFirstScreensTrayCorner", std::nullopt, ScreenPoint{1612, 32}},
        PlacementCase{"AnchorOutsideEveryScreenUsesTheNearest", ScreenPoint{-500, -500},
                      ScreenPoint{8, 32}},
        PlacementCase{"HugeCoordinatesStayOnAScreen", ScreenPoint{INT_MAX, INT_MAX},
                      ScreenPoint{2892, 584}},
        PlacementCase{"NegativeHugeCoordinatesStayOnAScreen", ScreenPoint{INT_MIN, INT_MIN},
                      ScreenPoint{8, 32}}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST(PanelPlacementWithoutScreens, KeepsThePoint) {
    EXPECT_EQ(panelOrigin(ScreenPoint{10, 20}, kPanel, {}), (ScreenPoint{10, 20}));
}

TEST(PanelPlacementOnASmallScreen, PinsToTheTopLeftOfTheAvailableAreaInsideTheMargin) {
    const std::vector<ScreenAreas> small{
        ScreenAreas{ScreenRect{0, 0, 200, 300}, ScreenRect{0, 20, 200, 280}}};
    EXPECT_EQ(panelOrigin(ScreenPoint{100, 5}, kPanel, small), (ScreenPoint{8, 20}));
}

// Opened without a point from the tray, the panel goes to the corner of the available area on the
// side of the bar the area leaves out (inside the side margin): trays sit at the right end of a top
// or bottom bar and at the bottom of a side bar.
struct CornerCase {
    const char* name;
    ScreenRect available;
    ScreenPoint origin;
};

TARNEL_PRINTS_CASE_NAME(CornerCase)

class PanelTrayCornerTest : public ::testing::TestWithParam<CornerCase> {};

TEST_P(PanelTrayCornerTest, OpensInTheTraysCornerOfTheAvailableArea) {
    const CornerCase& c = GetParam();
    const std::vector<ScreenAreas> screens{
        ScreenAreas{ScreenRect{0, 0, 1920, 1080}, c.available},
        ScreenAreas{ScreenRect{1920, 0, 1280, 1024}, ScreenRect{1920, 0, 1280, 984}},
    };
    EXPECT_EQ(panelOrigin(std::nullopt, kPanel, screens), c.origin);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, PanelTrayCornerTest,
    ::testing::Values(
        CornerCase{"NoBarIsTopRight", ScreenRect{0, 0, 1920, 1080}, ScreenPoint{1612, 0}},
        CornerCase{"TopBar", ScreenRect{0, 32, 1920, 1048}, ScreenPoint{1612, 32}},
        CornerCase{"BottomBar", ScreenRect{0, 0, 1920, 1040}, ScreenPoint{1612, 640}},
        CornerCase{"TallerBottomBarOfTwo", ScreenRect{0, 24, 1920, 1008}, ScreenPoint{1612, 632}},
        CornerCase{"TopBarAndASideDock", ScreenRect{64, 32, 1856, 1048}, ScreenPoint{1612, 32}},
        CornerCase{"LeftSideBar", ScreenRect{64, 0, 1856, 1080}, ScreenPoint{72, 680}},
        CornerCase{"RightSideBar", ScreenRect{0, 0, 1856, 1080}, ScreenPoint{1548, 680}},
        CornerCase{"AreaSmallerThanThePanel", ScreenRect{0, 20, 200, 280}, ScreenPoint{8, 20}}),
    [](const ::testing::TestParamInfo<CornerCase>& info) { return info.param.name; });

TEST(PanelTrayCornerOnSeveralScreens, IsOnTheFirstScreenListed) {
    const std::vector<ScreenAreas> secondFirst{kScreens[1], kScreens[0]};
    EXPECT_EQ(panelOrigin(std::nullopt, kPanel, secondFirst), (ScreenPoint{2892, 584}));
}

TEST(PanelTrayCornerWithoutScreens, IsTheOrigin) {
    EXPECT_EQ(panelOrigin(std::nullopt, kPanel, {}), (ScreenPoint{}));
}

} // namespace
} // namespace tarnel
