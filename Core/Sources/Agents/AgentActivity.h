// What one tracked agent session is doing right now, as the tracker and the policy see it.
#pragma once

namespace tarnel {

enum class AgentActivity { idle, working, waitingForApproval };

} // namespace tarnel
