// A start from the desktop's launcher where the desktop has no tray (vanilla GNOME has none): the
// panel opens where a tray would be, and one notification says that there is no tray and how to
// open the panel again.
#pragma once

#include "MenuBar/StatusItem.h"
#include "System/Notifications/NotificationCenter.h"
#include "Wiring/AppConfiguration.h"

#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <memory>
#include <string>

namespace tarnel {

class MissingTray final {
public:
    static constexpr std::string_view kNoticeIdentifier = "tray.missing";

    // `openPanel` opens the panel without a tray point. `item` must outlive this.
    MissingTray(StatusItem& item, std::function<void()> openPanel,
                std::unique_ptr<NotificationCenter> notices, std::string appName);
    MissingTray(const MissingTray&) = delete;
    MissingTray& operator=(const MissingTray&) = delete;

private:
    void trayMissing();

    std::function<void()> openPanel_;
    std::unique_ptr<NotificationCenter> notices_;
    std::string appName_;
    bool told_ = false;
    // Ends the connection to the item with this object.
    QObject context_;
};

// Made for a start from the desktop's launcher only (`configuration.startedFromLauncher`), with
// its notices posted on `sessionBus`; nothing for any other start.
std::unique_ptr<MissingTray> watchForMissingTray(const AppConfiguration& configuration,
                                                 StatusItem& item, std::function<void()> openPanel,
                                                 const QDBusConnection& sessionBus);

} // namespace tarnel
