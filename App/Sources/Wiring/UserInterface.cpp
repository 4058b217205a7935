#include "Wiring/UserInterface.h"

#include <QGuiApplication>
#include <QIcon>

namespace tarnel {

std::unique_ptr<UserInterface>
makeUserInterface(AppModel& model, const std::function<QQmlEngine&()>& engine,
                  GlobalShortcut* shortcut, const std::function<void()>& quit,
                  const AppConfiguration& configuration, const QDBusConnection& sessionBus,
                  Logger& logger) {
    // The name desktops and screen readers know the application by: its windows' class on X11
    // and its entry in the accessibility tree.
    QCoreApplication::setApplicationName(QString::fromStdString(configuration.appName));
    // What ties the windows to the desktop entry, whose name is the bundle id: task bars, window
    // switchers and title bars show the entry's name and icon. X11 windows carry the name as
    // _KDE_NET_WM_DESKTOP_FILE, which KWin reads; GNOME matches the entry's StartupWMClass with
    // the windows' class, the application name above.
    const QString bundleID = QString::fromStdString(configuration.appBundleID);
    QGuiApplication::setDesktopFileName(bundleID);
    // Where no desktop reads the entry: the installed icon of the theme, else our own.
    QGuiApplication::setWindowIcon(
        QIcon::fromTheme(bundleID, QIcon(QStringLiteral(":/Tarnel/tarnel.svg"))));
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
            .onOpenPanel =
                [&shown](QPoint anchor, bool hasAnchor) {
                    if (hasAnchor) {
                        shown.panel->show(anchor);
                    } else {
                        shown.panel->show();
                    }
                },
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
