/*
 * Reacts to the status item's missing-tray signal only in a run started from the launcher, opening
 * the panel and posting the notice; a later launcher start posts it when the item is not in a
 * tray. tell posts at most once per object and makes the notification centre on first use.
 */
#include "Wiring/MissingTray.h"

#include "System/Notifications/FreedesktopNotifier.h"
#include "Texts/Notifications.h"

#include <utility>

namespace tarnel {

MissingTray::MissingTray(StatusItem& item, std::function<void()> openPanel,
                         std::function<std::unique_ptr<NotificationCenter>()> notices,
                         std::string appName, bool startedFromLauncher)
    : item_(item), openPanel_(std::move(openPanel)), makeNotices_(std::move(notices)),
      appName_(std::move(appName)), startedFromLauncher_(startedFromLauncher) {
    QObject::connect(&item, &StatusItem::trayMissing, &context_, [this] {
        // A run started at login stays silent when the tray goes missing.
        if (!startedFromLauncher_) {
            return;
        }
        if (openPanel_) {
            openPanel_();
        }
        tell();
    });
}

void MissingTray::launcherStarted() {
    if (!item_.isInATray()) {
        tell();
    }
}

void MissingTray::tell() {
    if (told_) {
        return;
    }
    // Marked as told before the centre is made, so a factory that yields nothing is not retried
    // and no notice follows.
    told_ = true;
    if (!notices_ && makeNotices_) {
        notices_ = makeNotices_();
    }
    if (!notices_) {
        return;
    }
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
    return std::make_unique<MissingTray>(
        item, std::move(openPanel),
        [sessionBus, appName = QString::fromStdString(configuration.appName),
         entry = QString::fromStdString(configuration.appBundleID)] {
            // Notifications go out on the given session bus under the app name and desktop entry
            // id.
            return std::make_unique<FreedesktopNotifier>(sessionBus, appName, entry);
        },
        configuration.appName, configuration.startedFromLauncher);
}

} // namespace tarnel
