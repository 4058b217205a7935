// A start from the desktop's launcher where the desktop has no tray (vanilla GNOME has none): the
// panel opens where a tray would be, and one notification in the run says that there is no tray
// and how to open the panel again, whether the launcher started the application or found it
// running (started at login, say).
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

    // `openPanel` opens the panel without a tray point; `notices` makes the notification centre
    // when a notice is first posted. `startedFromLauncher`: this run's own start. `item` must
    // outlive this.
    MissingTray(StatusItem& item, std::function<void()> openPanel,
                std::function<std::unique_ptr<NotificationCenter>()> notices, std::string appName,
                bool startedFromLauncher);
    MissingTray(const MissingTray&) = delete;
    MissingTray& operator=(const MissingTray&) = delete;

    // A later start from the launcher, which has opened the running application's panel.
    void launcherStarted();

private:
    void tell();

    StatusItem& item_;
    std::function<void()> openPanel_;
    std::function<std::unique_ptr<NotificationCenter>()> makeNotices_;
    std::unique_ptr<NotificationCenter> notices_;
    std::string appName_;
    bool startedFromLauncher_;
    bool told_ = false;
    // Ends the connection to the item with this object.
    QObject context_;
};

// Notices are posted on `sessionBus`.
std::unique_ptr<MissingTray> watchForMissingTray(const AppConfiguration& configuration,
                                                 StatusItem& item, std::function<void()> openPanel,
                                                 const QDBusConnection& sessionBus);

} // namespace tarnel
