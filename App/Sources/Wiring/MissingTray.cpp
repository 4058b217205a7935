#include "Wiring/MissingTray.h"

#include "System/Notifications/FreedesktopNotifier.h"
#include "Texts/Notifications.h"

#include <utility>

namespace tarnel {

MissingTray::MissingTray(StatusItem& item, std::function<void()> openPanel,
                         std::unique_ptr<NotificationCenter> notices, std::string appName)
    : openPanel_(std::move(openPanel)), notices_(std::move(notices)), appName_(std::move(appName)) {
    QObject::connect(&item, &StatusItem::trayMissing, &context_, [this] { trayMissing(); });
}

void MissingTray::trayMissing() {
    if (openPanel_) {
        openPanel_();
    }
    if (told_) {
        return;
    }
    told_ = true;
    notices_->add(NotificationRequest{
        .identifier = std::string(kNoticeIdentifier),
        .title = texts::noTrayTitle(appName_),
        .body = texts::noTrayBody(appName_),
        .actions = {},
        .reportsClick = false,
        .playsSound = false,
    });
}

std::unique_ptr<MissingTray> watchForMissingTray(const AppConfiguration& configuration,
                                                 StatusItem& item, std::function<void()> openPanel,
                                                 const QDBusConnection& sessionBus) {
    if (!configuration.startedFromLauncher) {
        return nullptr;
    }
    return std::make_unique<MissingTray>(
        item, std::move(openPanel),
        std::make_unique<FreedesktopNotifier>(sessionBus,
                                              QString::fromStdString(configuration.appName),
                                              QString::fromStdString(configuration.appBundleID)),
        configuration.appName);
}

} // namespace tarnel
