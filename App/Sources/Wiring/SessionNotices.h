// What the user hears of a session: its notifications, the heat alarm and the update notice.
#pragma once

#include "ClosedLid/ClosedLidRestoreHolding.h"
#include "Logging/Logger.h"
#include "Model/AppModel.h"
#include "System/Loop/QtMainLoop.h"
#include "System/Notifications/CanberraSoundPlayer.h"
#include "System/Notifications/SessionEventHandler.h"
#include "System/Notifications/SessionNotifier.h"
#include "Timers/BoottimeTimer.h"
#include "Wiring/AppConfiguration.h"
#include "Wiring/ModelLinks.h"

#include <QDBusConnection>
#include <memory>

namespace tarnel {

// Posts the session's notifications on the session bus and sounds the heat alarm; links the
// update checks to their notice. The model, the loop and the logger must outlive this; the
// closed-lid controller, which holds the restore while the alarm sounds, may go first.
class SessionNotices {
public:
    SessionNotices(AppModel& model, const QDBusConnection& sessionBus, QtMainLoop& loop,
                   Logger& logger, std::weak_ptr<ClosedLidRestoreHolding> closedLid,
                   const AppConfiguration& configuration);
    SessionNotices(const SessionNotices&) = delete;
    SessionNotices& operator=(const SessionNotices&) = delete;

private:
    BoottimeTimer alarmTimer_;
    CanberraSoundPlayer soundPlayer_;
    std::shared_ptr<SessionNotifier> notifier_;
    std::shared_ptr<ModelEvents> modelEvents_;
    std::shared_ptr<SessionEventHandler> handler_;
};

} // namespace tarnel
