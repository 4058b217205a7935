/*
 * Turns the closed-lid write-ahead record into its state-file text and back. Encoding writes the
 * two keys in a fixed order. Decoding looks each key up on its own, so key order and extra members
 * do not matter, and any failure gives no record.
 */
#include "ClosedLid/SleepOverrideRecordJSON.h"

#include "JSON/OrderedJSON.h"

namespace tarnel {

namespace {
constexpr std::string_view kOriginalKey = "originalSleepDisabled";
constexpr std::string_view kAppliedAtKey = "appliedAt";
} // namespace

std::string encodeSleepOverrideRecord(const SleepOverrideRecord& record) {
    return OrderedJSON::object(
               {
                   {std::string{kOriginalKey}, OrderedJSON::boolean(record.originalSleepDisabled)},
                   {std::string{kAppliedAtKey},
                    OrderedJSON::number(referenceSeconds(record.appliedAt))},
               })
        .compact();
}

std::optional<SleepOverrideRecord> decodeSleepOverrideRecord(std::string_view text) {
    const auto json = OrderedJSON::parse(text);
    if (!json || json->kind() != OrderedJSON::Kind::object) {
        return std::nullopt;
    }
    const OrderedJSON* original = json->find(kOriginalKey);
    const OrderedJSON* appliedAt = json->find(kAppliedAtKey);
    if (original == nullptr || appliedAt == nullptr) {
        return std::nullopt;
    }
    const auto disabled = original->boolValue();
    const auto seconds = appliedAt->doubleValue();
    // A member of the wrong JSON type gives no value here, and the whole record is refused rather
    // than half read.
    if (!disabled || !seconds) {
        return std::nullopt;
    }
    return SleepOverrideRecord{*disabled, dateFromReferenceSeconds(*seconds)};
}

} // namespace tarnel
