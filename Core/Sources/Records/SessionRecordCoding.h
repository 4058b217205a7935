// Why a stored session record could not be written or read, and the small readers and writers its
// JSON forms share.
#pragma once

#include "JSON/OrderedJSON.h"
#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

namespace tarnel {

enum class SessionRecordError {
    // Writing: a number that is not finite has no JSON form.
    notFinite,
    // Reading: the bytes are not one JSON document.
    unreadable,
    // Reading: the JSON does not have the record's form (a key missing, a wrong type, an unknown
    // raw value).
    malformed,
};

namespace recordcoding {

// The number, or `notFinite` for an infinity or not-a-number.
std::expected<OrderedJSON, SessionRecordError> finiteNumber(double value);

// A member's value; absent when the key is missing or its value is null.
const OrderedJSON* presentMember(const OrderedJSON& object, std::string_view key);

std::optional<bool> readBool(const OrderedJSON* json);
// A finite number, written as an integer or not.
std::optional<double> readNumber(const OrderedJSON* json);
// A number whose value is a whole number within 64 bits ("20", also "20.0" or "2e1").
std::optional<std::int64_t> readInteger(const OrderedJSON* json);

} // namespace recordcoding
} // namespace tarnel
