/*
 * Clamps the grace delay, classifies activities, and converts the policy to and from JSON under
 * three fixed keys. Reading looks up each key with `member`, which yields nothing both for a
 * missing key and for a value its reader rejects, so fromJSON fails as a whole on either.
 */
#include "Agents/AgentPolicy.h"

namespace tarnel {
namespace {

constexpr std::string_view kGraceDelayKey = "graceDelay";
constexpr std::string_view kWaitingCountsAsFinishedKey = "waitingCountsAsFinished";
constexpr std::string_view kEndActionKey = "endAction";

// Generic over the reader, such as doubleValue or boolValue, so one lookup serves every typed
// member.
template <typename Value>
std::optional<Value> member(const OrderedJSON& json, std::string_view key,
                            std::optional<Value> (OrderedJSON::*read)() const) {
    const OrderedJSON* value = json.find(key);
    return value == nullptr ? std::nullopt : (value->*read)();
}

} // namespace

double AgentPolicy::effectiveGraceDelay() const {
    // Written as a negated comparison so that a NaN, for which every comparison is false, lands on
    // the lower bound; e.g. -5 gives 0, 1000 gives 900 and 300 stays 300.
    if (!(graceDelay > graceRange.lowerBound)) {
        return graceRange.lowerBound;
    }
    return graceDelay > graceRange.upperBound ? graceRange.upperBound : graceDelay;
}

bool AgentPolicy::isBusy(AgentActivity activity) const {
    switch (activity) {
    case AgentActivity::idle:
        return false;
    case AgentActivity::working:
        return true;
    case AgentActivity::waitingForApproval:
        return !waitingCountsAsFinished;
    }
    return false;
}

OrderedJSON AgentPolicy::toJSON() const {
    return OrderedJSON::object({
        {std::string{kGraceDelayKey}, OrderedJSON::number(graceDelay)},
        {std::string{kWaitingCountsAsFinishedKey}, OrderedJSON::boolean(waitingCountsAsFinished)},
        {std::string{kEndActionKey}, tarnel::toJSON(endAction)},
    });
}

std::optional<AgentPolicy> AgentPolicy::fromJSON(const OrderedJSON& json) {
    const auto graceDelay = member(json, kGraceDelayKey, &OrderedJSON::doubleValue);
    const auto waiting = member(json, kWaitingCountsAsFinishedKey, &OrderedJSON::boolValue);
    const OrderedJSON* endActionJSON = json.find(kEndActionKey);
    const auto endAction =
        endActionJSON == nullptr ? std::nullopt : agentEndActionFromJSON(*endActionJSON);
    if (!graceDelay || !waiting || !endAction) {
        return std::nullopt;
    }
    return AgentPolicy{*graceDelay, *waiting, *endAction};
}

} // namespace tarnel
