// The table of the coding agents' sessions that the application has heard of, built from the
// events their hooks send. It tells the agent end condition whether any agent is busy, remembers
// which session finished last, and is the list the panel shows. Main thread only; memory only.
#pragma once

#include "AgentLine/AgentEvent.h"
#include "Agents/AgentPolicy.h"
#include "Agents/AgentSession.h"
#include "Observation/Observable.h"
#include "Time/Date.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarnel {

class AgentTracker final {
public:
    // Sessions silent for longer than this are dropped when an agent-mode session begins.
    static constexpr double staleAfter = 43'200;

    // Observed; in first-seen order, one entry per id.
    const std::vector<AgentSession>& sessions() const { return sessions_.get(); }
    // Observed; the last session that reported finished, or that ended while not idle.
    const std::optional<AgentSession>& lastFinished() const { return lastFinished_.get(); }

    // The one change listener, called after every recorded event and after a prune that dropped
    // something. Setting it replaces the previous one.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    void record(const AgentEvent& event);
    void pruneStale(Date now);
    bool hasBusySession(const AgentPolicy& policy) const;

    // "claude:abc": the agent's raw value, a colon, the session identifier as received.
    static std::string sessionIdentifier(AgentKind agent, const std::string& sessionID);

private:
    void notify() const;
    void apply(const AgentEvent& event, const std::string& id);
    void end(const std::string& id);

    Observable<std::vector<AgentSession>> sessions_;
    Observable<std::optional<AgentSession>> lastFinished_;
    std::function<void()> onChange_;
};

} // namespace tarnel
