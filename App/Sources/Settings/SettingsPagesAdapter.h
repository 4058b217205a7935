// The settings window's pages for QML, as `SettingsPages`: the tab bar's tabs, each page's adapter
// (its values and the writes of its controls), and the choice of a tab. Every setting write goes
// through the model, which hands it to the coordinator and stores it.
#pragma once

#include "Model/SettingsTab.h"
#include "Panel/Views/Format.h"
#include "Settings/AboutPageAdapter.h"
#include "Settings/AgentPageAdapter.h"
#include "Settings/ClosedLidPageAdapter.h"
#include "Settings/GeneralPageAdapter.h"
#include "Settings/PowerPageAdapter.h"
#include "Settings/SettingsPageValues.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <string>

namespace tarnel {

class AppModel;
class GlobalShortcut;

// The tab as QML names it, and back; a value that names no tab has none.
SettingsTabs::Tab qmlTab(SettingsTab tab);
std::optional<SettingsTab> modelTab(SettingsTabs::Tab tab);

// The window's pages read it as `SettingsPages`, made by the window's controller.
class SettingsPagesAdapter final : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsPages)
    QML_UNCREATABLE("The settings window's controller makes the pages.")
    Q_PROPERTY(QList<tarnel::SettingsTabValue> tabs READ tabs CONSTANT)
    Q_PROPERTY(tarnel::GeneralPageAdapter* general READ generalPage CONSTANT)
    Q_PROPERTY(tarnel::PowerPageAdapter* power READ powerPage CONSTANT)
    Q_PROPERTY(tarnel::ClosedLidPageAdapter* closedLid READ closedLidPage CONSTANT)
    Q_PROPERTY(tarnel::AgentPageAdapter* agent READ agentPage CONSTANT)
    Q_PROPERTY(tarnel::AboutPageAdapter* about READ aboutPage CONSTANT)

public:
    // `shortcut` may be null (no keyboard); `home` abbreviates agent file paths; `appName` is the
    // name the footers and the About page say.
    SettingsPagesAdapter(AppModel& model, GlobalShortcut* shortcut, const Format& format,
                         std::string home, std::string appName, QObject* parent = nullptr);

    QList<SettingsTabValue> tabs() const { return tabs_; }
    GeneralPageAdapter& general() { return general_; }
    PowerPageAdapter& power() { return power_; }
    ClosedLidPageAdapter& closedLid() { return closedLid_; }
    AgentPageAdapter& agent() { return agent_; }
    AboutPageAdapter& about() { return about_; }

    // The tab the user picked: remembered for the next opening, then shown. A value that names
    // no tab is ignored.
    Q_INVOKABLE void chooseTab(tarnel::SettingsTabs::Tab tab);
    // What each page does when it comes on screen.
    Q_INVOKABLE void pageShown(tarnel::SettingsTabs::Tab tab);

private:
    ViewAdapter& page(SettingsTab tab);
    GeneralPageAdapter* generalPage() { return &general_; }
    PowerPageAdapter* powerPage() { return &power_; }
    ClosedLidPageAdapter* closedLidPage() { return &closedLid_; }
    AgentPageAdapter* agentPage() { return &agent_; }
    AboutPageAdapter* aboutPage() { return &about_; }

    AppModel& model_;
    QList<SettingsTabValue> tabs_;
    GeneralPageAdapter general_;
    PowerPageAdapter power_;
    ClosedLidPageAdapter closedLid_;
    AgentPageAdapter agent_;
    AboutPageAdapter about_;
};

} // namespace tarnel
