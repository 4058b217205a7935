/*
 * Thin readers and writers over OrderedJSON that turn missing, null, non-finite and out-of-range
 * values into empty results, so record decoders can treat all of them alike as absent.
 */
#include "Records/SessionRecordCoding.h"

#include <cmath>

namespace tarnel::recordcoding {

namespace {
// 2^63: every double strictly inside ±2^63 converts to a 64-bit integer without overflow.
constexpr double kInt64Bound = 9'223'372'036'854'775'808.0;
} // namespace

std::expected<OrderedJSON, SessionRecordError> finiteNumber(double value) {
    if (!std::isfinite(value)) {
        return std::unexpected(SessionRecordError::notFinite);
    }
    return OrderedJSON::number(value);
}

const OrderedJSON* presentMember(const OrderedJSON& object, std::string_view key) {
    const OrderedJSON* value = object.find(key);
    // An explicit null counts as missing, so callers cannot tell a null value from an absent key.
    return value == nullptr || value->isNull() ? nullptr : value;
}

std::optional<bool> readBool(const OrderedJSON* json) {
    return json == nullptr ? std::nullopt : json->boolValue();
}

std::optional<double> readNumber(const OrderedJSON* json) {
    if (json == nullptr) {
        return std::nullopt;
    }
    const std::optional<double> value = json->doubleValue();
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> readInteger(const OrderedJSON* json) {
    if (json == nullptr) {
        return std::nullopt;
    }
    // An integer stored exactly is returned as is; otherwise the double must be whole and strictly
    // inside ±2^63, so 2e1 gives 20 while 1.5 and 1e19 give none.
    if (const std::optional<std::int64_t> exact = json->integerValue()) {
        return exact;
    }
    const std::optional<double> value = readNumber(json);
    if (!value || std::trunc(*value) != *value || std::fabs(*value) >= kInt64Bound) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*value);
}

} // namespace tarnel::recordcoding
