/*
 * Reads and writes the session settings record. Writing is all or nothing: each number is checked
 * for finiteness, and any failure returns notFinite. Reading goes part by part. The energy,
 * closed-lid and agents members each fall back alone to their default through partOr. The cap has
 * its own three-way reading in readCap and is the one member whose bad type fails the record.
 * encoded and decoded wrap this with compact text and parsing.
 */
#include "Session/SessionSettings.h"

#include <utility>

namespace tarnel {

namespace {

constexpr std::string_view kEnergyKey = "energy";
constexpr std::string_view kClosedLidKey = "closedLid";
constexpr std::string_view kAgentSafetyCapKey = "agentSafetyCap";
constexpr std::string_view kAgentsKey = "agents";

// A part of the settings: its stored value when it reads, else its whole default.
template <class Part, class Read>
Part partOr(const OrderedJSON& json, std::string_view key, Part fallback, Read read) {
    const OrderedJSON* value = recordcoding::presentMember(json, key);
    if (value == nullptr) {
        return fallback;
    }
    auto part = read(*value);
    // The read error is discarded, so a damaged part costs only itself and the rest of the record
    // still loads.
    return part ? Part{*part} : fallback;
}

// Absent key: the default cap; null: no cap; a number: that cap; anything else is an error.
std::expected<std::optional<Seconds>, SessionRecordError> readCap(const OrderedJSON& json) {
    // find is used here so that a present null can be told apart from an absent key: absent gives
    // the twelve-hour default, null gives no cap.
    const OrderedJSON* value = json.find(kAgentSafetyCapKey);
    if (value == nullptr) {
        return SessionSettings::defaultAgentSafetyCap;
    }
    if (value->isNull()) {
        return std::nullopt;
    }
    const std::optional<double> seconds = recordcoding::readNumber(value);
    if (!seconds) {
        return std::unexpected(SessionRecordError::malformed);
    }
    return Seconds{*seconds};
}

std::expected<OrderedJSON, SessionRecordError> capJSON(std::optional<Seconds> cap) {
    // No cap is written as JSON null, so readCap brings it back as no cap rather than as the
    // default. A cap that is present is checked for finiteness.
    return cap ? recordcoding::finiteNumber(cap->count()) : OrderedJSON::null();
}

} // namespace

SessionSettings SessionSettings::defaults() {
    return SessionSettings{EnergyPolicy::defaults(), ClosedLidPolicy::defaults(),
                           defaultAgentSafetyCap, AgentPolicy{}};
}

std::expected<OrderedJSON, SessionRecordError> SessionSettings::toJSON() const {
    const auto energyJSON = energy.toJSON();
    const auto capValue = capJSON(agentSafetyCap);
    // agents.toJSON returns its JSON directly, so the grace delay inside it is checked for
    // finiteness here, before the object is built.
    const auto graceDelay = recordcoding::finiteNumber(agents.graceDelay);
    if (!energyJSON || !capValue || !graceDelay) {
        // Whatever the part's own error was, any of the three failures is reported as notFinite.
        return std::unexpected(SessionRecordError::notFinite);
    }
    return OrderedJSON::object({
        {std::string{kEnergyKey}, *energyJSON},
        {std::string{kClosedLidKey}, closedLid.toJSON()},
        {std::string{kAgentSafetyCapKey}, *capValue},
        {std::string{kAgentsKey}, agents.toJSON()},
    });
}

std::expected<SessionSettings, SessionRecordError>
SessionSettings::fromJSON(const OrderedJSON& json) {
    // Only an object is read. Any other JSON kind fails as malformed, even though every part has a
    // default.
    if (json.kind() != OrderedJSON::Kind::object) {
        return std::unexpected(SessionRecordError::malformed);
    }
    // The cap is read before the parts. Apart from the kind check above, its error is the only one
    // that can fail the record.
    const auto cap = readCap(json);
    if (!cap) {
        return std::unexpected(cap.error());
    }
    // One defaults() value supplies every fallback part.
    const SessionSettings fallback = defaults();
    return SessionSettings{
        partOr(json, kEnergyKey, fallback.energy, EnergyPolicy::fromJSON),
        partOr(json, kClosedLidKey, fallback.closedLid, ClosedLidPolicy::fromJSON),
        *cap,
        partOr(json, kAgentsKey, fallback.agents, AgentPolicy::fromJSON),
    };
}

std::expected<std::string, SessionRecordError> SessionSettings::encoded() const {
    const auto json = toJSON();
    if (!json) {
        return std::unexpected(json.error());
    }
    return json->compact();
}

std::expected<SessionSettings, SessionRecordError>
SessionSettings::decoded(std::string_view bytes) {
    // A parse failure is reported as unreadable, unlike the malformed errors from fromJSON.
    const auto json = OrderedJSON::parse(bytes);
    if (!json) {
        return std::unexpected(SessionRecordError::unreadable);
    }
    return fromJSON(*json);
}

} // namespace tarnel
