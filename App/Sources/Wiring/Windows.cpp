/*
 * Builds the panel, the settings window and the status item into one heap-allocated Windows, and
 * links them. The status item's clicks toggle the panel, and the model's settings request hides
 * the panel and shows the settings window. Every lambda holds a reference to the struct, so it
 * must stay where the unique_ptr put it.
 */
#include "Wiring/Windows.h"

#include <QCoreApplication>
#include <cstdlib>
#include <string_view>

namespace tarnel {

std::unique_ptr<Windows> createWindows(AppModel& model, const std::function<QQmlEngine&()>& engine,
                                       GlobalShortcut* shortcut, const std::function<void()>& quit,
                                       const AppConfiguration& configuration, Logger& logger) {
    // The status item's menu names the application ("Quit Tarnel").
    QCoreApplication::setApplicationName(QString::fromStdString(configuration.appName));
    // Allocated before its members so that the reference taken next stays valid after the
    // unique_ptr is returned.
    auto windows = std::make_unique<Windows>();
    Windows& shown = *windows;
    // The panel uses shown.clock, a member of the same struct; clock is declared first, so it is
    // destroyed after the panel.
    shown.panel = std::make_unique<PanelController>(model, engine, shown.clock, logger);
    shown.settings = std::make_unique<SettingsWindowController>(
        model, engine, shortcut, configuration.home, configuration.appName, logger);
    shown.statusItem = std::make_unique<StatusItem>(
        model, statusIconNames(configuration.executable, configuration.appBundleID),
        StatusItem::Callbacks{
            .onActivate =
                [&shown](QPoint anchor, bool hasAnchor) {
                    // Without an anchor, the panel gets nullopt rather than a zero point.
                    shown.panel->toggle(hasAnchor ? std::optional<QPoint>(anchor) : std::nullopt);
                },
            .onShowSettings = [&model] { model.openSettings(std::nullopt); },
            .onQuit = quit,
        });
    model.setShowSettings([&shown](std::optional<SettingsTab> tab) {
        // The panel closes before the settings window shows, with or without a tab.
        shown.panel->hide();
        if (tab) {
            shown.settings->show(*tab);
        } else {
            shown.settings->show();
        }
    });
    // A later start only shows a hidden panel, so it never closes one already open.
    shown.openPanel = [&shown] {
        if (!shown.panel->isVisible()) {
            shown.panel->show();
        }
    };
    return windows;
}

bool trayIsDark(std::optional<bool> statedSchemeIsDark) {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return statedSchemeIsDark.value_or(true) ||
           (desktop != nullptr &&
            std::string_view(desktop).find("GNOME") != std::string_view::npos);
}

} // namespace tarnel
