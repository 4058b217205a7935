// How dark the status item takes its tray to be, from what the desktop states of its scheme.
#include "CaseName.h"
#include "ScopedEnv.h"
#include "Wiring/TrayAppearance.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tarnel {
namespace {

// One row: the desktop named in XDG_CURRENT_DESKTOP (absent means unset), the scheme the desktop
// states (absent means none), and whether the tray should come out dark.
struct TrayCase {
    const char* name;
    std::optional<std::string> desktop;
    std::optional<bool> statedDark;
    bool trayIsDark;
};
TARNEL_PRINTS_CASE_NAME(TrayCase)

class TrayDarknessTest : public ::testing::TestWithParam<TrayCase> {};

// ScopedEnv sets or clears the variable only for this body, so no case's desktop reaches the next
// one.
TEST_P(TrayDarknessTest, FollowsTheStatedSchemeAndIsDarkWhereNoneIsStated) {
    const test::ScopedEnv desktop("XDG_CURRENT_DESKTOP", GetParam().desktop);
    EXPECT_EQ(trayIsDark(GetParam().statedDark), GetParam().trayIsDark);
}

// XFCE follows the stated scheme, but "ubuntu:GNOME" turns a stated light scheme dark.
INSTANTIATE_TEST_SUITE_P(
    Desktops, TrayDarknessTest,
    ::testing::Values(TrayCase{"noSchemeStated", "XFCE", std::nullopt, true},
                      TrayCase{"noSchemeStatedNoDesktopNamed", std::nullopt, std::nullopt, true},
                      TrayCase{"darkStated", "XFCE", true, true},
                      TrayCase{"lightStated", "XFCE", false, false},
                      TrayCase{"lightStatedUnderGnomeShellsDarkBar", "ubuntu:GNOME", false, true}),
    test::byName<TrayCase>);

} // namespace
} // namespace tarnel
