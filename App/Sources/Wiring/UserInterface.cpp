#include "Wiring/UserInterface.h"

#include <QCoreApplication>

namespace tarnel {

std::unique_ptr<UserInterface>
makeUserInterface(AppModel& model, const std::function<QQmlEngine&()>& engine,
                  GlobalShortcut* shortcut, const std::function<void()>& quit,
                  const AppConfiguration& configuration, const QDBusConnection& sessionBus,
                  Logger& logger) {
    // The name desktops and screen readers know the application by: its windows' class on X11
    // and its entry in the accessibility tree.
    QCoreApplication::setApplicationName(QString::fromStdString(configuration.appName));
    auto made = std::make_unique<UserInterface>();
    UserInterface& shown = *made;
    shown.panel = std::make_unique<PanelController>(model, engine, shown.clock,
                                                    configuration.appName, logger);
    shown.settings = std::make_unique<SettingsWindowController>(
        model, engine, shortcut, configuration.home, configuration.appName, logger);
    shown.statusItem = std::make_unique<StatusItem>(
        model, configuration.appName,
        statusIconNames(configuration.executable, configuration.appBundleID),
        StatusItem::Callbacks{
            .onActivate =
                [&shown](QPoint anchor, bool hasAnchor) {
                    shown.panel->toggle(hasAnchor ? std::optional<QPoint>(anchor) : std::nullopt);
                },
            .onShowSettings = [&model] { model.openSettings(std::nullopt); },
            .onQuit = quit,
        },
        sessionBus, logger);
    model.setShowSettings([&shown](std::optional<SettingsTab> tab) {
        shown.panel->hide();
        if (tab) {
            shown.settings->show(*tab);
        } else {
            shown.settings->show();
        }
    });
    shown.openPanel = [&shown] {
        if (!shown.panel->isVisible()) {
            shown.panel->show();
        }
    };
    return made;
}

} // namespace tarnel
