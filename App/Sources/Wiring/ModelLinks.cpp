/*
 * Turns the model and the closed-lid controller into plain callbacks for the services around them.
 * The first two hold the model by reference; the end-action callback holds only a weak reference
 * to the controller.
 */
#include "Wiring/ModelLinks.h"

namespace tarnel {

std::function<void(const AgentEvent&)> recordingAgentEvents(AppModel& model) {
    return [&model](const AgentEvent& event) {
        model.agents().record(event);
    };
}

std::function<void()> stoppingBeforeSleep(AppModel& model) {
    return [&model] {
        // Only an active session is stopped; while idle, a sleep leaves the coordinator untouched.
        if (model.isActive()) {
            model.coordinator().stop(EndReason::systemSleep());
        }
    };
}

std::function<void(AgentEndAction)>
performingEndActions(const std::shared_ptr<ClosedLidControlling>& closedLid) {
    return [weak = std::weak_ptr<ClosedLidControlling>(closedLid)](AgentEndAction action) {
        const auto controller = weak.lock();
        // letSleep asks nothing of the controller, and a controller already destroyed drops every
        // action.
        if (action == AgentEndAction::letSleep || controller == nullptr) {
            return;
        }
        if (action == AgentEndAction::shutDown) {
            controller->shutDown();
        } else {
            // Every action other than letSleep and shutDown ends here, as an immediate sleep.
            controller->sleepNow();
        }
    };
}

} // namespace tarnel
