// The settings window's tabs, in the order the window lists them. The model remembers the one
// shown last, and the panel and menus name one when they open the window.
#pragma once

#include <array>

namespace tarnel {

enum class SettingsTab { general, power, closedLid, agent, about };

inline constexpr std::array<SettingsTab, 5> allSettingsTabs{
    SettingsTab::general, SettingsTab::power, SettingsTab::closedLid, SettingsTab::agent,
    SettingsTab::about};

} // namespace tarnel
