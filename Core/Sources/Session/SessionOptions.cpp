/*
 * Writes and reads the two session switches as a JSON object with fixed keys.
 */
#include "Session/SessionOptions.h"

#include <string>

namespace tarnel {

namespace {
constexpr std::string_view kKeepsDisplayAwakeKey = "keepsDisplayAwake";
constexpr std::string_view kClosedLidKey = "closedLid";
} // namespace

OrderedJSON SessionOptions::toJSON() const {
    return OrderedJSON::object({
        {std::string{kKeepsDisplayAwakeKey}, OrderedJSON::boolean(keepsDisplayAwake)},
        {std::string{kClosedLidKey}, OrderedJSON::boolean(closedLid)},
    });
}

std::expected<SessionOptions, SessionRecordError>
SessionOptions::fromJSON(const OrderedJSON& json) {
    using namespace recordcoding;
    // Both members must read as booleans; if either does not, the whole record is rejected as
    // malformed rather than falling back to a default.
    const std::optional<bool> keepsDisplayAwake =
        readBool(presentMember(json, kKeepsDisplayAwakeKey));
    const std::optional<bool> closedLid = readBool(presentMember(json, kClosedLidKey));
    if (!keepsDisplayAwake || !closedLid) {
        return std::unexpected(SessionRecordError::malformed);
    }
    return SessionOptions{*keepsDisplayAwake, *closedLid};
}

} // namespace tarnel
