/*
 * Gives QML one object that owns an adapter for each settings page and the fixed list of tabs for
 * the tab bar. QML calls chooseTab with its own tab enum, and modelTab turns that into the model's
 * tab. The choice is stored in the model only when settings_window::writesTab allows it. chooseTab
 * then calls pageShown, which refreshes the login item or the closed-lid status and then the
 * chosen page's adapter, found through page(). qmlTab and modelTab convert in both directions
 * between the two enums.
 */
#include "Settings/SettingsPagesAdapter.h"

#include "General/Login/LoginItem.h"
#include "Model/AppModel.h"
#include "Settings/SettingsPages.h"
#include "System/ClosedLid/ClosedLidControlling.h"

#include <utility>

namespace tarnel {

namespace {

// Built once in the constructor, in the order of allSettingsTabs, so the tabs property can stay
// CONSTANT.
QList<SettingsTabValue> tabValues() {
    QList<SettingsTabValue> tabs;
    for (const SettingsTab tab : allSettingsTabs) {
        tabs.append(SettingsTabValue{.tab = qmlTab(tab),
                                     .title = qtText(settings_window::title(tab)),
                                     .systemImage = qtText(settings_window::systemImage(tab))});
    }
    return tabs;
}

} // namespace

// Members are set up in declaration order, so closedLid_ and agent_ copy appName before about_,
// declared last, moves it.
SettingsPagesAdapter::SettingsPagesAdapter(AppModel& model, GlobalShortcut* shortcut,
                                           const Format& format, std::string home,
                                           std::string appName, QObject* parent)
    : QObject(parent), model_(model), tabs_(tabValues()), general_(model, shortcut),
      power_(model, format), closedLid_(model, format, appName),
      agent_(model, format, std::move(home), appName), about_(model, std::move(appName)) {}

SettingsTabs::Tab qmlTab(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return SettingsTabs::General;
    case SettingsTab::power:
        return SettingsTabs::Power;
    case SettingsTab::closedLid:
        return SettingsTabs::ClosedLid;
    case SettingsTab::agent:
        return SettingsTabs::Agent;
    case SettingsTab::about:
        return SettingsTabs::About;
    }
    // Reached only for a value outside the enum; such a value shows as the General tab.
    return SettingsTabs::General;
}

std::optional<SettingsTab> modelTab(SettingsTabs::Tab tab) {
    switch (tab) {
    case SettingsTabs::General:
        return SettingsTab::general;
    case SettingsTabs::Power:
        return SettingsTab::power;
    case SettingsTabs::ClosedLid:
        return SettingsTab::closedLid;
    case SettingsTabs::Agent:
        return SettingsTab::agent;
    case SettingsTabs::About:
        return SettingsTab::about;
    }
    // Values outside the enum come back empty, and chooseTab and pageShown then do nothing.
    return std::nullopt;
}

void SettingsPagesAdapter::chooseTab(SettingsTabs::Tab tab) {
    const std::optional<SettingsTab> chosen = modelTab(tab);
    if (!chosen) {
        return;
    }
    // The model keeps the tab only when writesTab says so, but the page is refreshed below either
    // way.
    if (settings_window::writesTab(model_.settingsTab(), chosen)) {
        model_.setSettingsTab(*chosen);
    }
    pageShown(tab);
}

void SettingsPagesAdapter::pageShown(SettingsTabs::Tab tab) {
    const std::optional<SettingsTab> shown = modelTab(tab);
    if (!shown) {
        return;
    }
    if (*shown == SettingsTab::general) {
        model_.loginItem().refresh();
    } else if (*shown == SettingsTab::closedLid && model_.closedLidController() != nullptr) {
        model_.closedLidController()->refreshStatus();
    }
    // What a page says of the time (when updates were last checked) is as of its showing.
    page(*shown).refresh();
}

ViewAdapter& SettingsPagesAdapter::page(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        return general_;
    case SettingsTab::power:
        return power_;
    case SettingsTab::closedLid:
        return closedLid_;
    case SettingsTab::agent:
        return agent_;
    case SettingsTab::about:
        // About, and any out-of-range value, falls through to about_ so that every path returns a
        // page.
        break;
    }
    return about_;
}

} // namespace tarnel
