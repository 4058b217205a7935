/*
 * Builds the notification stack and links the update checker to it. A Freedesktop notifier on the
 * session bus sits inside a SessionNotifier that formats dates with the locale's short time. The
 * handler joins that notifier, a heat alarm, the model's view and the closed-lid controller. The
 * constructor then sends update found and seen events to the notice, and its click to a new check.
 */
#include "Wiring/SessionNotices.h"

#include "Panel/Adapters/QLocaleShortTime.h"
#include "System/Notifications/FreedesktopNotifier.h"
#include "System/Notifications/HeatAlarm.h"

namespace tarnel {

// Members are initialised in declaration order, so alarmTimer_ and soundPlayer_ exist before
// HeatAlarm is handed references to them; reordering the fields would break that.
SessionNotices::SessionNotices(AppModel& model, const QDBusConnection& sessionBus, QtMainLoop& loop,
                               Logger& logger, std::weak_ptr<ClosedLidRestoreHolding> closedLid,
                               const AppConfiguration& configuration)
    : alarmTimer_(loop, logger), soundPlayer_(logger),
      notifier_(std::make_shared<SessionNotifier>(
          std::make_unique<FreedesktopNotifier>(sessionBus,
                                                QString::fromStdString(configuration.appName),
                                                QString::fromStdString(configuration.appBundleID)),
          [shortTime = QLocaleShortTime()](Date date) { return shortTime.shortTime(date); },
          configuration.appName)),
      modelEvents_(std::make_shared<ModelEvents>(model)),
      handler_(SessionEventHandler::create(
          notifier_, std::make_unique<HeatAlarm>(loop, alarmTimer_, soundPlayer_), modelEvents_,
          std::move(closedLid))) {
    // Each callback captures its own copy of the shared pointer, keeping the notifier alive while
    // the callback exists.
    model.updates().setOnUpdateFound([notifier = notifier_](const std::string& version) {
        notifier->postUpdateAvailable(version);
    });
    model.updates().setOnUpdateSeen([notifier = notifier_] { notifier->clearUpdateAvailable(); });
    // A tray application has no window to bring forward; the check shows what it found.
    notifier_->setOnOpenUpdate([&model] { model.updates().checkNow(); });
}

} // namespace tarnel
