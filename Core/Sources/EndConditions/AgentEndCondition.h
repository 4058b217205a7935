// Decides when an agent-mode session is over: once some agent has worked during the session and
// then no agent has been busy for the grace delay, the session ends because the agents are done.
// It is the coordinator's end condition for agent mode; one per session. Main thread only.
#pragma once

#include "Agents/AgentPolicy.h"
#include "Agents/AgentTracker.h"
#include "Observation/Observable.h"
#include "Session/EndReason.h"
#include "Session/SessionEndCondition.h"
#include "Time/Date.h"
#include "Time/WallClock.h"

#include <memory>
#include <optional>

namespace tarnel {

class AgentEndCondition final : public SessionEndCondition {
public:
    // Where the session stands, as the panel shows it.
    struct Phase {
        enum class Kind { waitingForAgents, working, finishing, keptAwake };
        Kind kind = Kind::waitingForAgents;
        Date endsAt{}; // only meaningful while finishing

        static Phase finishing(Date endsAt) { return Phase{Kind::finishing, endsAt}; }
        friend bool operator==(const Phase& lhs, const Phase& rhs) {
            return lhs.kind == rhs.kind &&
                   (lhs.kind != Kind::finishing || lhs.endsAt == rhs.endsAt);
        }
    };

    // The policy is copied: settings changed during the session apply to the next one. Make it with
    // std::make_shared, as every end condition.
    AgentEndCondition(std::shared_ptr<AgentTracker> tracker, AgentPolicy policy,
                      const WallClock& clock);
    ~AgentEndCondition() override;
    AgentEndCondition(const AgentEndCondition&) = delete;
    AgentEndCondition& operator=(const AgentEndCondition&) = delete;

    // SessionEndCondition
    void sessionDidBegin(Date at) override;
    std::optional<EndReason> evaluate(Date now) override;
    // The end of the grace delay; the date given is not needed, and nothing is refreshed.
    std::optional<Date> nextDeadline(Date after) override;
    void sessionDidEnd() override;

    // Observed state.
    bool hasSeenWork() const { return hasSeenWork_.get(); }
    const std::optional<Date>& idleSince() const { return idleSince_.get(); }
    bool isKeptAwake() const { return isKeptAwake_.get(); }
    Phase phase() const;

    // The user keeps the machine awake regardless of the agents, for the rest of the session.
    void keepAwake();

private:
    void refresh(Date now);
    void trackerDidChange();
    // The end of the grace delay that started at `since`.
    std::optional<Date> graceEnd(const std::optional<Date>& since) const;

    std::shared_ptr<AgentTracker> tracker_;
    AgentPolicy policy_;
    const WallClock& clock_;
    Observable<bool> hasSeenWork_{false};
    Observable<std::optional<Date>> idleSince_;
    Observable<bool> isKeptAwake_{false};
    // The listener left in the tracker holds only this weakly, so it never outlives the condition.
    std::shared_ptr<AgentEndCondition*> self_ = std::make_shared<AgentEndCondition*>(this);
};

} // namespace tarnel
