/*
 * Builds the socket file's removal before the agent socket server, which records agents' events
 * into the model, then starts listening at once.
 */
#include "Wiring/AgentEventsLink.h"

#include "Model/AppModel.h"
#include "Wiring/ModelLinks.h"

namespace tarnel {

AgentEventsLink::AgentEventsLink(const std::filesystem::path& socketPath, Executor& loop,
                                 AppModel& model, Logger& logger)
    : removal_(socketPath),
      server_(socketPath.string(), loop, recordingAgentEvents(model), model.clock(), logger) {
    server_.start();
}

} // namespace tarnel
