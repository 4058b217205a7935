/*
 * Makes the session machine's decisions over one state value plus the settings and calendar. A
 * private Violation type turns the single power-and-heat check into a start refusal, an end reason
 * or a closed-lid blocker, so start, update, setClosedLid and the closed-lid status all apply the
 * same rules. update hands the running session its tracking step before any end is judged, then
 * either ends it or emits the heat and ending-soon warnings. nextDeadline reports the earliest
 * instant at which one of those time rules can fire.
 */
#include "Session/SessionMachine.h"

#include "ClosedLid/ClosedLidPolicy.h"
#include "Session/SessionLimits.h"

#include <algorithm>
#include <utility>

namespace tarnel {

namespace {

// Hot means serious or above in the enum's order; fair and nominal are not hot.
bool isHot(ThermalLevel level) {
    return level >= ThermalLevel::serious;
}

} // namespace

// What forbids a session, or closed-lid mode, under the current power and heat; each case reads as
// a refusal, an end reason or a closed-lid blocker.
class SessionMachine::Violation {
public:
    enum class Kind { batteryTooLow, chargerRequired, tooHot };

    // Only batteryTooLow carries a battery level; the other factories store 0, which none of the
    // translations read.
    static Violation batteryTooLow(int level) { return Violation{Kind::batteryTooLow, level}; }
    static Violation chargerRequired() { return Violation{Kind::chargerRequired, 0}; }
    static Violation tooHot() { return Violation{Kind::tooHot, 0}; }

    StartRefusal refusal() const {
        switch (kind_) {
        case Kind::batteryTooLow:
            return StartRefusal::batteryTooLow(level_);
        case Kind::chargerRequired:
            return StartRefusal::chargerRequired();
        case Kind::tooHot:
            // tooHot breaks out so that the answer after the switch covers it and also any value
            // outside the enum; the two translations below have the same shape.
            break;
        }
        return StartRefusal::tooHot();
    }

    EndReason endReason() const {
        switch (kind_) {
        case Kind::batteryTooLow:
            return EndReason::lowBattery(level_);
        case Kind::chargerRequired:
            return EndReason::chargerDisconnected();
        case Kind::tooHot:
            break;
        }
        return EndReason::overheating();
    }

    ClosedLidBlocker closedLidBlocker() const {
        switch (kind_) {
        case Kind::batteryTooLow:
            return ClosedLidBlocker::batteryTooLow(level_);
        case Kind::chargerRequired:
            return ClosedLidBlocker::chargerRequired();
        case Kind::tooHot:
            break;
        }
        return ClosedLidBlocker::tooHot();
    }

private:
    Violation(Kind kind, int level) : kind_(kind), level_(level) {}

    Kind kind_;
    int level_;
};

SessionMachine::SessionMachine(SessionSettings settings, Calendar calendar)
    : state_(SessionState::idle(std::nullopt)), settings_(std::move(settings)),
      calendar_(calendar) {}

bool SessionMachine::isClosedLidEngaged(const SessionOptions& options,
                                        const SessionConditions& conditions) {
    // Closed-lid mode counts as engaged only when the option is on and the helper is ready; with
    // the option on but the helper not ready, the energy policy's rules apply.
    return options.closedLid && conditions.helper.isReady();
}

bool SessionMachine::requiresACPower(bool closedLidEngaged) const {
    // With closed-lid mode engaged the closed-lid policy replaces the energy policy's charger rule.
    return closedLidEngaged ? !settings_.closedLid.continuesOnBattery
                            : settings_.energy.requiresACPower;
}

auto SessionMachine::powerViolation(bool closedLidEngaged, const PowerSnapshot& power) const
    -> std::optional<Violation> {
    if (power.isOnACPower) {
        return std::nullopt;
    }
    // The charger rule is checked before low battery, so a policy that needs AC reports
    // chargerRequired even when the battery is almost empty.
    if (requiresACPower(closedLidEngaged)) {
        return Violation::chargerRequired();
    }
    const auto& energy = settings_.energy;
    // An unknown battery level skips the low-battery rule. The comparison is inclusive, so a level
    // of 20 against a threshold of 20 already violates.
    if (energy.stopsOnLowBattery && power.batteryLevel &&
        *power.batteryLevel <= energy.effectiveLowBatteryThreshold()) {
        return Violation::batteryTooLow(*power.batteryLevel);
    }
    return std::nullopt;
}

auto SessionMachine::violation(bool closedLidEngaged, const SessionConditions& conditions) const
    -> std::optional<Violation> {
    // Heat forbids only an engaged closed lid, and it is checked before power, so a hot machine on
    // battery reports tooHot.
    if (closedLidEngaged && isHot(conditions.thermal)) {
        return Violation::tooHot();
    }
    return powerViolation(closedLidEngaged, conditions.power);
}

std::optional<EndReason> SessionMachine::endReason(const ActiveSession& session,
                                                   const SessionConditions& conditions,
                                                   Date now) const {
    // Checks run in priority order: a power or heat violation, then the battery time limit, then
    // the closed-lid time limit, and last the planned end. The first one that holds is the reason.
    if (auto found = violation(isClosedLidEngaged(session.options, conditions), conditions)) {
        return found->endReason();
    }
    const auto& batteryTimeLimit = settings_.energy.batteryTimeLimit;
    // Example: on battery since 10:00 with a 30-minute limit, the session ends at any evaluation
    // at or after 10:30.
    if (session.onBatterySince && batteryTimeLimit &&
        now >= *session.onBatterySince + *batteryTimeLimit) {
        return EndReason::batteryTimeLimit();
    }
    if (session.closedLidEngagedSince &&
        now >= *session.closedLidEngagedSince + ClosedLidPolicy::maximumContinuousDuration) {
        return EndReason::closedLidTimeLimit();
    }
    if (session.endsAt && now >= *session.endsAt) {
        // For an agent plan the planned end is its safety cap, so reaching it reads as a safety
        // cap rather than as elapsed time.
        return session.plan.as<SessionPlan::Agent>() != nullptr ? EndReason::safetyCapReached()
                                                                : EndReason::timeElapsed();
    }
    return std::nullopt;
}

Date SessionMachine::extendedEnd(Date endsAt, Date now) {
    // The end moves by one step but never past the maximum duration from now. An end at now+10 min
    // becomes now+25 min, while an end at now+23h50 becomes now+24h.
    return std::min(endsAt + SessionLimits::extensionStep, now + SessionLimits::maximumDuration);
}

bool SessionMachine::needsEndingSoonAlert(const SessionPlan& plan, std::optional<Date> endsAt,
                                          Date now) {
    // Only timer and until plans are warned, and only when strictly more than the lead remains; a
    // session that ends 5 minutes or less ahead has no warning pending.
    return plan.isExtendable() && endsAt && *endsAt - now > SessionLimits::endingSoonLead;
}

std::optional<StartRefusal> SessionMachine::refusal(const SessionOptions& options,
                                                    const SessionConditions& conditions) const {
    if (state_.isActive()) {
        return StartRefusal::alreadyActive();
    }
    if (auto found = violation(isClosedLidEngaged(options, conditions), conditions)) {
        return found->refusal();
    }
    return std::nullopt;
}

std::expected<SessionEvents, StartRefusal>
SessionMachine::start(const SessionPlan& plan, const SessionOptions& options,
                      const SessionConditions& conditions, Date now) {
    if (auto refused = refusal(options, conditions)) {
        return std::unexpected(*refused);
    }
    // Timer plans and capped agent plans get a clamped end; unlimited plans and uncapped agent
    // plans get none.
    const auto endsAt = plan.plannedEnd(now, calendar_);
    ActiveSession session{
        .plan = plan,
        .startedAt = now,
        .endsAt = endsAt,
        .options = options,
        .onBatterySince = std::nullopt,
        .closedLidEngagedSince = std::nullopt,
        .endingSoonPending = needsEndingSoonAlert(plan, endsAt, now),
        .heatWarningArmed = true,
    };
    // The session is tracked against the starting conditions before it is stored and returned. No
    // end is judged here; that is left to the caller's re-evaluation.
    session.track(conditions, isClosedLidEngaged(options, conditions), now);
    state_ = SessionState::active(session);
    return SessionEvents{SessionEvent::started(std::move(session))};
}

SessionEvents SessionMachine::stop(EndReason reason, Date now) {
    // Stopping while idle emits nothing and leaves the last end unchanged.
    if (!state_.isActive()) {
        return {};
    }
    return finish(reason, now);
}

SessionEvents SessionMachine::finish(EndReason reason, Date now) {
    const SessionEnd end{.reason = reason, .date = now};
    // The active session is replaced by an idle state that holds this end, so no further warnings
    // can come from it.
    state_ = SessionState::idle(end);
    return {SessionEvent::ended(end)};
}

SessionEvents SessionMachine::update(const SessionConditions& conditions, Date now) {
    auto* session = running();
    if (session == nullptr) {
        return {};
    }
    // Tracking comes first so that the end checks below see stretches that include these
    // conditions.
    session->track(conditions, isClosedLidEngaged(session->options, conditions), now);
    if (auto reason = endReason(*session, conditions, now)) {
        // An ending update answers only the Ended event; any pending warnings are dropped along
        // with the session.
        return finish(*reason, now);
    }

    SessionEvents events;
    // Once per hot spell: only a nominal reading re-arms; fair neither re-arms nor warns.
    if (conditions.thermal == ThermalLevel::nominal) {
        session->heatWarningArmed = true;
    } else if (isHot(conditions.thermal) && session->heatWarningArmed) {
        session->heatWarningArmed = false;
        events.push_back(SessionEvent::overheatingWarning());
    }
    // Fires once per pending flag: with an end at 10:00, the first update at or after 9:55 emits
    // the warning and clears the flag.
    if (session->endingSoonPending && session->endsAt &&
        now >= *session->endsAt - SessionLimits::endingSoonLead) {
        session->endingSoonPending = false;
        events.push_back(SessionEvent::endingSoon(*session->endsAt));
    }
    return events;
}

bool SessionMachine::canExtend(Date now) const {
    const auto* session = running();
    // Extension needs a strictly later end, so a session whose end already lies the full maximum
    // duration or more from now cannot be extended.
    return session != nullptr && session->plan.isExtendable() && session->endsAt &&
           extendedEnd(*session->endsAt, now) > *session->endsAt;
}

SessionEvents SessionMachine::extend(Date now) {
    if (!canExtend(now)) {
        return {};
    }
    auto* session = running();
    const Date newEnd = extendedEnd(*session->endsAt, now);
    session->endsAt = newEnd;
    // The new end is judged afresh for the ending-soon warning, so a warning already given can
    // fire again before the new end.
    session->endingSoonPending = needsEndingSoonAlert(session->plan, newEnd, now);
    return {SessionEvent::extended(newEnd)};
}

void SessionMachine::setKeepsDisplayAwake(bool on) {
    if (auto* session = running()) {
        session->options.keepsDisplayAwake = on;
    }
}

std::expected<SessionEvents, StartRefusal>
SessionMachine::setClosedLid(bool on, const SessionConditions& conditions, Date now) {
    auto* session = running();
    if (session == nullptr) {
        return SessionEvents{};
    }
    if (on) {
        // Judged as if the option were already on.
        if (auto found = violation(conditions.helper.isReady(), conditions)) {
            return std::unexpected(found->refusal());
        }
    }
    session->options.closedLid = on;
    // Switching either way re-runs update at once, so the answer may hold an end or warnings
    // caused by the new option.
    return update(conditions, now);
}

PowerRequirements SessionMachine::requirements(const SessionConditions& conditions) const {
    const auto* session = running();
    if (session == nullptr) {
        return PowerRequirements::none;
    }
    const bool engaged = isClosedLidEngaged(session->options, conditions);
    // The display is turned off only for an engaged closed lid with no external display, and that
    // overrides keepsDisplayAwake.
    const bool turnsDisplayOff = engaged && conditions.lidClosedWithoutExternalDisplay;
    return PowerRequirements{
        .preventsIdleSystemSleep = true,
        .preventsDisplaySleep = session->options.keepsDisplayAwake && !turnsDisplayOff,
        .disablesSystemSleep = engaged,
        .turnsDisplayOff = turnsDisplayOff,
    };
}

std::vector<ActiveGuardrail>
SessionMachine::activeGuardrails(const SessionConditions& conditions) const {
    const auto* session = running();
    if (session == nullptr) {
        return {};
    }
    const bool engaged = isClosedLidEngaged(session->options, conditions);
    std::vector<ActiveGuardrail> guardrails;
    // Battery guardrails are listed only when a battery level is reported, and a charger
    // requirement replaces the low-battery and time-limit entries.
    if (conditions.power.batteryLevel) {
        const auto& energy = settings_.energy;
        if (requiresACPower(engaged)) {
            guardrails.push_back(ActiveGuardrail::chargerRequired());
        } else {
            if (energy.stopsOnLowBattery) {
                guardrails.push_back(
                    ActiveGuardrail::lowBattery(energy.effectiveLowBatteryThreshold()));
            }
            if (energy.batteryTimeLimit) {
                guardrails.push_back(ActiveGuardrail::batteryTimeLimit(*energy.batteryTimeLimit));
            }
        }
    }
    if (engaged) {
        guardrails.push_back(
            ActiveGuardrail::closedLidLimit(ClosedLidPolicy::maximumContinuousDuration));
    }
    return guardrails;
}

std::optional<Date> SessionMachine::nextDeadline(const SessionConditions& /*conditions*/) const {
    // The stretches already hold what the last tracking saw, so the conditions change nothing here.
    const auto* session = running();
    if (session == nullptr) {
        return std::nullopt;
    }
    std::optional<Date> earliest;
    // Keeps the smallest candidate instant; the result is none when no rule has a time.
    const auto consider = [&earliest](Date candidate) {
        if (!earliest || candidate < *earliest) {
            earliest = candidate;
        }
    };
    if (session->endsAt) {
        consider(*session->endsAt);
        // The warning instant counts only while the warning is pending, so after it fires the next
        // deadline moves to the end itself.
        if (session->endingSoonPending) {
            consider(*session->endsAt - SessionLimits::endingSoonLead);
        }
    }
    if (session->onBatterySince && settings_.energy.batteryTimeLimit) {
        consider(*session->onBatterySince + *settings_.energy.batteryTimeLimit);
    }
    if (session->closedLidEngagedSince) {
        consider(*session->closedLidEngagedSince + ClosedLidPolicy::maximumContinuousDuration);
    }
    return earliest;
}

ClosedLidStatus SessionMachine::closedLidStatus(bool requested,
                                                const SessionConditions& conditions) const {
    // Any helper state other than ready decides the status before the session or the conditions
    // are looked at. An unsupported helper is expected to carry its reason.
    switch (conditions.helper.kind()) {
    case HelperStatus::Kind::unsupported:
        return ClosedLidStatus::unsupported(*conditions.helper.unsupportedReason());
    case HelperStatus::Kind::notInstalled:
        return ClosedLidStatus::notConfigured();
    case HelperStatus::Kind::awaitingApproval:
        return ClosedLidStatus::awaitingApproval();
    case HelperStatus::Kind::failed:
        return ClosedLidStatus::helperFailed();
    case HelperStatus::Kind::ready:
        break;
    }
    const auto* session = running();
    const bool wanted = session != nullptr ? session->options.closedLid : requested;
    if (!wanted) {
        return ClosedLidStatus::off();
    }
    if (auto found = violation(true, conditions)) {
        return ClosedLidStatus::blocked(found->closedLidBlocker());
    }
    if (session == nullptr) {
        return ClosedLidStatus::ready();
    }
    // While a session runs, the lid can be closed only once lid sleep is reported disabled; until
    // then the status is verifying.
    return conditions.lidSleepDisabled ? ClosedLidStatus::canCloseLid()
                                       : ClosedLidStatus::verifying();
}

ClosedLidChecklist SessionMachine::closedLidChecklist(const SessionConditions& conditions) const {
    using Item = ClosedLidChecklist::Item;
    // Starts as failed, which covers unsupported, not-installed and failed helpers.
    Item helper = Item::failed;
    if (conditions.helper.isReady()) {
        helper = Item::ok;
    } else if (conditions.helper.kind() == HelperStatus::Kind::awaitingApproval) {
        helper = Item::pending;
    }
    // Power and heat are judged as for an engaged closed lid, whatever the option and the helper.
    const Item power = powerViolation(true, conditions.power) ? Item::failed : Item::ok;
    const Item thermal = isHot(conditions.thermal) ? Item::failed : Item::ok;
    // The session item is ok only with an active session and lid sleep disabled.
    const Item session =
        state_.isActive() && conditions.lidSleepDisabled ? Item::ok : Item::pending;
    return ClosedLidChecklist{helper, power, thermal, session};
}

} // namespace tarnel
