/*
 * Writes and reads the closed-lid policy as a one-member JSON object; when the key does not yield
 * a Boolean, reading fails as malformed instead of falling back to defaults().
 */
#include "ClosedLid/ClosedLidPolicy.h"

#include <string>

namespace tarnel {

namespace {
constexpr std::string_view kContinuesOnBatteryKey = "continuesOnBattery";
}

OrderedJSON ClosedLidPolicy::toJSON() const {
    return OrderedJSON::object(
        {{std::string{kContinuesOnBatteryKey}, OrderedJSON::boolean(continuesOnBattery)}});
}

std::expected<ClosedLidPolicy, SessionRecordError>
ClosedLidPolicy::fromJSON(const OrderedJSON& json) {
    const std::optional<bool> continues =
        recordcoding::readBool(recordcoding::presentMember(json, kContinuesOnBatteryKey));
    if (!continues) {
        return std::unexpected(SessionRecordError::malformed);
    }
    return ClosedLidPolicy{*continues};
}

} // namespace tarnel
