/*
 * Builds the stored session preferences: their first-launch defaults, the session plan made from
 * them at each start, and their strict JSON form. Encoding runs toJSON and then compacts the text.
 * Decoding parses the text first, with a parse failure reported as unreadable, and then hands the
 * tree to fromJSON, whose failures come back as malformed. The timer duration is clamped only when
 * a plan is made, so the stored value keeps what the user chose.
 */
#include "Session/SessionPreferences.h"

#include "Session/SessionLimits.h"

#include <utility>

namespace tarnel {

namespace {
constexpr Seconds kDefaultTimerDuration{3'600.0};
constexpr int kDefaultUntilHour = 18;
constexpr std::string_view kModeKey = "mode";
constexpr std::string_view kTimerDurationKey = "timerDuration";
constexpr std::string_view kUntilTimeKey = "untilTime";
constexpr std::string_view kOptionsKey = "options";
} // namespace

SessionPreferences SessionPreferences::defaults() {
    return SessionPreferences{SessionMode::timer, kDefaultTimerDuration,
                              TimeOfDay{kDefaultUntilHour, 0}, SessionOptions{false, false}};
}

// Only the timer case changes a value, through SessionLimits::clampedDuration. The until time was
// already held in range by the TimeOfDay initializer.
SessionPlan SessionPreferences::plan(std::optional<Seconds> agentSafetyCap) const {
    switch (mode) {
    case SessionMode::timer:
        return SessionPlan::timer(SessionLimits::clampedDuration(timerDuration));
    case SessionMode::until:
        return SessionPlan::until(untilTime);
    case SessionMode::unlimited:
        return SessionPlan::unlimited();
    case SessionMode::agent:
        return SessionPlan::agent(agentSafetyCap);
    }
    // Reached only for a mode outside the four enumerators, such as one made by a cast, which
    // falls back to an unlimited plan.
    return SessionPlan::unlimited();
}

std::expected<OrderedJSON, SessionRecordError> SessionPreferences::toJSON() const {
    // finiteNumber rejects NaN and infinity, and its error is passed on unchanged, so no record
    // with a non-finite duration is written.
    const auto duration = recordcoding::finiteNumber(timerDuration.count());
    if (!duration) {
        return std::unexpected(duration.error());
    }
    return OrderedJSON::object({
        {std::string{kModeKey}, tarnel::toJSON(mode)},
        {std::string{kTimerDurationKey}, *duration},
        {std::string{kUntilTimeKey}, untilTime.toJSON()},
        {std::string{kOptionsKey}, options.toJSON()},
    });
}

std::expected<SessionPreferences, SessionRecordError>
SessionPreferences::fromJSON(const OrderedJSON& json) {
    using namespace recordcoding;
    const OrderedJSON* modeJSON = presentMember(json, kModeKey);
    // A present mode member with an unknown raw value gives nullopt, the same as an absent one, so
    // both fail below.
    const std::optional<SessionMode> mode =
        modeJSON != nullptr ? sessionModeFromJSON(*modeJSON) : std::nullopt;
    const std::optional<double> duration = readNumber(presentMember(json, kTimerDurationKey));
    const OrderedJSON* untilJSON = presentMember(json, kUntilTimeKey);
    const OrderedJSON* optionsJSON = presentMember(json, kOptionsKey);
    // All four members are checked before any nested value is decoded, so a record that lacks any
    // key fails without reading the rest.
    if (!mode || !duration || untilJSON == nullptr || optionsJSON == nullptr) {
        return std::unexpected(SessionRecordError::malformed);
    }
    const auto untilTime = TimeOfDay::fromJSON(*untilJSON);
    const auto options = SessionOptions::fromJSON(*optionsJSON);
    // The nested decoders' own errors are dropped, and any failure becomes malformed.
    if (!untilTime || !options) {
        return std::unexpected(SessionRecordError::malformed);
    }
    // The duration is kept as read, so a stored value beyond the session limits is clamped only
    // later, by plan.
    return SessionPreferences{*mode, Seconds{*duration}, *untilTime, *options};
}

std::expected<std::string, SessionRecordError> SessionPreferences::encoded() const {
    const auto json = toJSON();
    if (!json) {
        return std::unexpected(json.error());
    }
    return json->compact();
}

std::expected<SessionPreferences, SessionRecordError>
SessionPreferences::decoded(std::string_view bytes) {
    // Unreadable means text that is not JSON, while malformed, from fromJSON, means JSON of the
    // wrong shape.
    const auto json = OrderedJSON::parse(bytes);
    if (!json) {
        return std::unexpected(SessionRecordError::unreadable);
    }
    return fromJSON(*json);
}

} // namespace tarnel
