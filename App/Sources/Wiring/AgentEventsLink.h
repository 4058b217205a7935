// The agents' events reach the model: the agent socket listens from its making, and its file is
// removed once it is gone.
#pragma once

#include "Agents/AgentSocketServer.h"
#include "Wiring/SocketFileRemoval.h"

#include <filesystem>

namespace tarnel {

class AppModel;

// `loop` and `model` must outlive this.
class AgentEventsLink {
public:
    AgentEventsLink(const std::filesystem::path& socketPath, Executor& loop, AppModel& model,
                    Logger& logger);
    AgentEventsLink(const AgentEventsLink&) = delete;
    AgentEventsLink& operator=(const AgentEventsLink&) = delete;

private:
    // Declared first, so that it runs last: the server has let go of the socket by then.
    SocketFileRemoval removal_;
    AgentSocketServer server_;
};

} // namespace tarnel
