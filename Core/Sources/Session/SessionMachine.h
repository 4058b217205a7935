// The decision core: when a keep-awake session starts or is refused, when it ends and why, when it
// may be extended, when the user is warned, which guardrails hold, what must stay awake and how
// ready closed-lid mode is. A plain value: every operation takes the conditions and the time as
// arguments and answers the events it caused, in order; the same inputs give the same results.
#pragma once

#include "ClosedLid/ClosedLidChecklist.h"
#include "ClosedLid/ClosedLidStatus.h"
#include "Scheduling/Calendar.h"
#include "Session/ActiveGuardrail.h"
#include "Session/EndReason.h"
#include "Session/PowerRequirements.h"
#include "Session/SessionConditions.h"
#include "Session/SessionEvent.h"
#include "Session/SessionOptions.h"
#include "Session/SessionPlan.h"
#include "Session/SessionSettings.h"
#include "Session/SessionState.h"
#include "Session/StartRefusal.h"
#include "Time/Date.h"

#include <expected>
#include <optional>
#include <vector>

namespace tarnel {

using SessionEvents = std::vector<SessionEvent>;

class SessionMachine {
public:
    // Idle, with no last end.
    SessionMachine(SessionSettings settings, Calendar calendar);

    const SessionState& state() const { return state_; }
    const SessionSettings& settings() const { return settings_; }
    // Used from the next operation on; causes no event by itself.
    void setSettings(SessionSettings settings) { settings_ = std::move(settings); }
    // Where the planned ends of until-time sessions are computed.
    const Calendar& calendar() const { return calendar_; }

    // What a start with these options would meet now; none when it would succeed.
    std::optional<StartRefusal> refusal(const SessionOptions& options,
                                        const SessionConditions& conditions) const;
    // Refused before any change; the caller re-evaluates right after a start.
    std::expected<SessionEvents, StartRefusal> start(const SessionPlan& plan,
                                                     const SessionOptions& options,
                                                     const SessionConditions& conditions, Date now);
    SessionEvents stop(EndReason reason, Date now);
    // Tracking, then ends, then the heat and ending-soon warnings.
    SessionEvents update(const SessionConditions& conditions, Date now);
    bool canExtend(Date now) const;
    SessionEvents extend(Date now);
    void setKeepsDisplayAwake(bool on);
    // Switching on is refused under the power and heat that would forbid closed-lid mode; switching
    // off never is. Answers what the update that follows answers.
    std::expected<SessionEvents, StartRefusal>
    setClosedLid(bool on, const SessionConditions& conditions, Date now);

    PowerRequirements requirements(const SessionConditions& conditions) const;
    std::vector<ActiveGuardrail> activeGuardrails(const SessionConditions& conditions) const;
    // The next instant at which `update` can change something with the conditions unchanged.
    std::optional<Date> nextDeadline(const SessionConditions& conditions) const;
    // `requested` is the closed-lid choice that counts while no session runs.
    ClosedLidStatus closedLidStatus(bool requested, const SessionConditions& conditions) const;
    ClosedLidChecklist closedLidChecklist(const SessionConditions& conditions) const;

    bool operator==(const SessionMachine&) const = default;

private:
    class Violation;

    ActiveSession* running() { return state_.activeSession(); }
    const ActiveSession* running() const { return state_.activeSession(); }

    static bool isClosedLidEngaged(const SessionOptions& options,
                                   const SessionConditions& conditions);
    bool requiresACPower(bool closedLidEngaged) const;
    std::optional<Violation> powerViolation(bool closedLidEngaged,
                                            const PowerSnapshot& power) const;
    std::optional<Violation> violation(bool closedLidEngaged,
                                       const SessionConditions& conditions) const;
    std::optional<EndReason> endReason(const ActiveSession& session,
                                       const SessionConditions& conditions, Date now) const;
    static Date extendedEnd(Date endsAt, Date now);
    static bool needsEndingSoonAlert(const SessionPlan& plan, std::optional<Date> endsAt, Date now);
    SessionEvents finish(EndReason reason, Date now);

    SessionState state_;
    SessionSettings settings_;
    Calendar calendar_;
};

} // namespace tarnel
