// Turns what happens to a session into what the user hears and sees: notifications and their
// removal, the heat alarm with its short hold on the closed-lid restore, and, when the agents are
// done, the agents-finished notification with the forced end action's countdown. It also leads
// the notification buttons back to the session. The one receiver of the coordinator's events.
// Main thread only.
#pragma once

#include "Agents/ForcedEndAction.h"
#include "ClosedLid/ClosedLidRestoreHolding.h"
#include "Session/SessionCoordinator.h"
#include "Session/SessionEvent.h"
#include "System/Notifications/HeatAlarm.h"
#include "System/Notifications/SessionNotifier.h"
#include "Time/Date.h"

#include <memory>
#include <string>

namespace tarnel {

// What the handler reads and calls of the central model.
class SessionEventModel {
public:
    virtual ~SessionEventModel() = default;
    virtual bool playsHeatAlarm() const = 0;
    virtual bool skipsForcedActionThisSession() const = 0;
    virtual std::string agentsFinishedTitle() const = 0;
    virtual SessionCoordinator& coordinator() = 0;
    virtual ForcedEndAction& forcedEndAction() = 0;
    // The "+15 min" of the running session.
    virtual void extend() = 0;
};

class SessionEventHandler final : public std::enable_shared_from_this<SessionEventHandler> {
public:
    // Long enough for the heat alarm to sound before the computer may sleep again.
    static constexpr Seconds kOverheatingRestoreHold{3.0};

    // Installs the notifier's button callbacks, the forced end action's cancel callback and the
    // coordinator's event callback, once, for the whole run. The model and the closed-lid
    // controller are held weakly; either may be absent.
    static std::shared_ptr<SessionEventHandler>
    create(std::shared_ptr<SessionNotifying> notifier, std::unique_ptr<HeatAlarm> alarm,
           std::weak_ptr<SessionEventModel> model,
           std::weak_ptr<ClosedLidRestoreHolding> closedLid = {});
    SessionEventHandler(const SessionEventHandler&) = delete;
    SessionEventHandler& operator=(const SessionEventHandler&) = delete;

private:
    SessionEventHandler(std::shared_ptr<SessionNotifying> notifier,
                        std::unique_ptr<HeatAlarm> alarm, std::weak_ptr<SessionEventModel> model,
                        std::weak_ptr<ClosedLidRestoreHolding> closedLid);
    void installCallbacks();

    void handle(const SessionEvent& event);
    void started();
    void ended(const SessionEnd& end, bool playsHeatAlarm);
    void agentsFinished(SessionEventModel& model);

    std::shared_ptr<SessionNotifying> notifier_;
    std::unique_ptr<HeatAlarm> alarm_;
    std::weak_ptr<SessionEventModel> model_;
    std::weak_ptr<ClosedLidRestoreHolding> closedLid_;
};

} // namespace tarnel
