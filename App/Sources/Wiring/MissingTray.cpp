#include "Wiring/MissingTray.h"

#include "System/Notifications/NotificationTexts.h"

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
        .title = notificationText::noTrayTitle(appName_),
        .body = notificationText::noTrayBody(appName_),
        .actions = {},
        .reportsClick = false,
        .playsSound = false,
    });
}

} // namespace tarnel
