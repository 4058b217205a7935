/*
 * Sets up the desktop and logind inhibitions under the application's name, gives them, with the
 * display-power object and a boot-time timer, to the assertion controller, and has an observation
 * loop on the main loop apply the coordinator's requirements to that controller.
 */
#include "Wiring/KeepingAwake.h"

#include "System/Assertions/DBusInhibitor.h"

namespace tarnel {

namespace {

PowerAssertionController::Parts inhibitions(const QDBusConnection& sessionBus,
                                            const QDBusConnection& systemBus,
                                            const std::string& appName) {
    return desktopInhibitors(sessionBus, systemBus,
                             InhibitorIdentity{
                                 .appName = QString::fromStdString(appName),
                                 .reason = QString::fromStdString(powerAssertionName(appName)),
                             });
}

} // namespace

KeepingAwake::KeepingAwake(AppModel& model, const QDBusConnection& sessionBus,
                           const QDBusConnection& systemBus, QtMainLoop& loop, Logger& logger,
                           const std::string& appName, std::function<bool()> isLidClosed)
    : displayTimer_(loop, logger), display_(sessionBus),
      assertions_(inhibitions(sessionBus, systemBus, appName), display_, displayTimer_,
                  std::move(isLidClosed), logger),
      following_(std::make_unique<ObservationLoop>(
          loop, [&model, this] { assertions_.apply(model.coordinator().requirements()); })) {}

void KeepingAwake::releaseAll() {
    // Cancelled before the release, so a requirement change arriving now cannot apply inhibitions
    // again after they are let go.
    following_->cancel();
    assertions_.releaseAll();
}

} // namespace tarnel
