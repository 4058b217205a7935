/*
 * Answers a plan's mode, whether it can be extended and its planned end by visiting the plan's
 * variant, and hashes plans for unordered containers. Timer and capped agent durations go through
 * the shared duration clamp, so their ends lie between one minute and one day after the start.
 */
#include "Session/SessionPlan.h"

#include "Session/SessionLimits.h"

namespace tarnel {

namespace {
// Builds one visitor from a lambda per alternative; each visit below lists all four cases.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
} // namespace

SessionMode SessionPlan::mode() const {
    return std::visit(Overloaded{
                          [](const Timer&) { return SessionMode::timer; },
                          [](const Until&) { return SessionMode::until; },
                          [](const Unlimited&) { return SessionMode::unlimited; },
                          [](const Agent&) { return SessionMode::agent; },
                      },
                      value_);
}

// Only timer and until plans can be extended; unlimited and agent plans never can.
bool SessionPlan::isExtendable() const {
    const SessionMode planMode = mode();
    return planMode == SessionMode::timer || planMode == SessionMode::until;
}

// Example: a 90-second timer that starts at 10:00 ends at 10:02, because 1.5 minutes rounds up to
// 2.
std::optional<Date> SessionPlan::plannedEnd(Date start, const Calendar& calendar) const {
    return std::visit(Overloaded{
                          [&](const Timer& timer) -> std::optional<Date> {
                              return start + SessionLimits::clampedDuration(timer.duration);
                          },
                          [&](const Until& until) -> std::optional<Date> {
                              // The next occurrence of the time of day from the start, computed
                              // through the given calendar.
                              return until.time.nextOccurrence(start, calendar);
                          },
                          [](const Unlimited&) -> std::optional<Date> { return std::nullopt; },
                          [&](const Agent& agent) -> std::optional<Date> {
                              // An agent without a safety cap has no planned end, like an
                              // unlimited plan.
                              if (!agent.safetyCap) {
                                  return std::nullopt;
                              }
                              return start + SessionLimits::clampedDuration(*agent.safetyCap);
                          },
                      },
                      value_);
}

} // namespace tarnel

std::size_t
std::hash<tarnel::SessionPlan>::operator()(const tarnel::SessionPlan& plan) const noexcept {
    using tarnel::SessionPlan;
    // The alternative index is shifted up 7 bits and XORed with the payload hash, so plans of
    // different kinds with similar payloads tend to differ. An uncapped agent hashes its payload
    // as 1 to stay apart from unlimited's 0.
    constexpr std::size_t kCaseShift = 7;
    const std::size_t caseHash = plan.value().index() << kCaseShift;
    const std::size_t payloadHash =
        std::visit(tarnel::Overloaded{
                       [](const SessionPlan::Timer& timer) {
                           return std::hash<double>{}(timer.duration.count());
                       },
                       [](const SessionPlan::Until& until) {
                           return std::hash<tarnel::TimeOfDay>{}(until.time);
                       },
                       [](const SessionPlan::Unlimited&) { return std::size_t{0}; },
                       [](const SessionPlan::Agent& agent) {
                           return agent.safetyCap ? std::hash<double>{}(agent.safetyCap->count())
                                                  : std::size_t{1};
                       },
                   },
                   plan.value());
    return caseHash ^ payloadHash;
}
