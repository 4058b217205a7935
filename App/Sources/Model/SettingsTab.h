// The settings window's tabs, in the order the window lists them. The model remembers the one
// shown last, and the panel and menus name one when they open the window.
#pragma once

#include <array>
#include <string_view>

namespace tarnel {

enum class SettingsTab { general, power, closedLid, agent, about };

inline constexpr std::array<SettingsTab, 5> allSettingsTabs{
    SettingsTab::general, SettingsTab::power, SettingsTab::closedLid, SettingsTab::agent,
    SettingsTab::about};

// The tab's title as the window shows it.
constexpr std::string_view title(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return "General";
    case SettingsTab::power:
        return "Battery & Power";
    case SettingsTab::closedLid:
        return "Closed Lid";
    case SettingsTab::agent:
        return "Agent";
    case SettingsTab::about:
        return "About";
    }
    return "";
}

} // namespace tarnel
