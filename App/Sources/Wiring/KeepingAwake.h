// The inhibitions that keep the computer and its display awake while a session asks for them.
#pragma once

#include "Logging/Logger.h"
#include "Model/AppModel.h"
#include "Observation/ObservationLoop.h"
#include "System/Assertions/DesktopDisplayPower.h"
#include "System/Assertions/PowerAssertionController.h"
#include "System/Loop/QtMainLoop.h"
#include "Timers/BoottimeTimer.h"

#include <QDBusConnection>
#include <functional>
#include <memory>
#include <string>

namespace tarnel {

// Applies the coordinator's requirements to the desktop's and logind's inhibitions whenever they
// change, under `appName` for logind and the desktop entry's name `appId` for the desktop. The
// model, the loop and the logger must outlive this.
class KeepingAwake {
public:
    KeepingAwake(AppModel& model, const QDBusConnection& sessionBus,
                 const QDBusConnection& systemBus, QtMainLoop& loop, Logger& logger,
                 const std::string& appName, const std::string& appId,
                 std::function<bool()> isLidClosed);
    KeepingAwake(const KeepingAwake&) = delete;
    KeepingAwake& operator=(const KeepingAwake&) = delete;

    // Stops following the requirements and lets go of every inhibition: the quit path's last word.
    void releaseAll();

private:
    BoottimeTimer displayTimer_;
    DesktopDisplayPower display_;
    PowerAssertionController assertions_;
    std::unique_ptr<ObservationLoop> following_;
};

} // namespace tarnel
