// Holds back the end action chosen for when the agents are done (sleep now, shut down) for a
// one-minute countdown that the user can cancel, and runs it through `perform` when the countdown
// ends. The countdown counts time spent asleep. Main thread only.
#pragma once

#include "Agents/AgentPolicy.h"
#include "Observation/Observable.h"
#include "Time/ContinuousTimer.h"
#include "Time/Date.h"

#include <functional>
#include <memory>
#include <optional>

namespace tarnel {

class ForcedEndAction final {
public:
    struct Pending {
        AgentEndAction action;
        Date deadline; // wall-clock moment the countdown is due, for display only
        bool operator==(const Pending&) const = default;
    };

    static constexpr Seconds kCountdown{AgentPolicy::forcedActionCountdown};

    // `countdown` is shortened only by tests that run the real timer.
    explicit ForcedEndAction(ContinuousTimer& timer, Seconds countdown = kCountdown);
    ~ForcedEndAction();
    ForcedEndAction(const ForcedEndAction&) = delete;
    ForcedEndAction& operator=(const ForcedEndAction&) = delete;

    // Observed; the countdown in progress.
    const std::optional<Pending>& pending() const { return pending_.get(); }

    void setPerform(std::function<void(AgentEndAction)> perform) { perform_ = std::move(perform); }
    void setOnCancel(std::function<void()> onCancel) { onCancel_ = std::move(onCancel); }

    // Starts a fresh countdown for sleep now or shut down, replacing one in progress without
    // reporting a cancel; letting the machine sleep needs no countdown and leaves one running.
    void schedule(AgentEndAction action, Date now);
    // Ends a pending countdown without effect and reports it through `onCancel`.
    void cancel();

private:
    void countdownEnded(const Pending& expected);

    ContinuousTimer& timer_;
    Seconds countdown_;
    Observable<std::optional<Pending>> pending_;
    std::function<void(AgentEndAction)> perform_;
    std::function<void()> onCancel_;
    std::shared_ptr<ScheduledDeadline> task_;
};

} // namespace tarnel
