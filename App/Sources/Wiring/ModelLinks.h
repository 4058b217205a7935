// What the services built around the model call of it: the session event handler's view of the
// model, the agents' events, the session's stop before the system sleeps, and the agents' end
// action.
#pragma once

#include "AgentLine/AgentEvent.h"
#include "Agents/AgentEndAction.h"
#include "Model/AppModel.h"
#include "System/ClosedLid/ClosedLidControlling.h"
#include "System/Notifications/SessionEventHandler.h"

#include <functional>
#include <memory>

namespace tarnel {

// What the session event handler reads and calls of the model.
class ModelEvents final : public SessionEventModel {
public:
    explicit ModelEvents(AppModel& model) : model_(model) {}
    bool playsHeatAlarm() const override { return model_.playsHeatAlarm(); }
    bool skipsForcedActionThisSession() const override {
        return model_.skipsForcedActionThisSession();
    }
    std::string agentsFinishedTitle() const override { return model_.agentsFinishedTitle(); }
    SessionCoordinator& coordinator() override { return model_.coordinator(); }
    ForcedEndAction& forcedEndAction() override { return model_.forcedEndAction(); }
    void extend() override { model_.extend(); }

private:
    AppModel& model_;
};

// Hands each event the agents' socket reads to the agent tracker. The model must outlive the
// callback.
std::function<void(const AgentEvent&)> recordingAgentEvents(AppModel& model);

// Stops a running session before the system sleeps. The model must outlive the callback.
std::function<void()> stoppingBeforeSleep(AppModel& model);

// The agents' chosen end action once its countdown ran out; the controller falls back to sleeping
// when the helper cannot shut the computer down. Does nothing once the controller is gone.
std::function<void(AgentEndAction)>
performingEndActions(const std::shared_ptr<ClosedLidControlling>& closedLid);

} // namespace tarnel
