/*
 * Tests JSON encoding and decoding of SleepOverrideRecord. Encoding writes both keys compactly in
 * a fixed order, with appliedAt in reference seconds. Decoding finds members by key in any order,
 * skips unknown ones, and yields nullopt for anything missing, mistyped, out of range, not an
 * object or followed by extra text.
 */
#include "ClosedLid/SleepOverrideRecordJSON.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

TEST(SleepOverrideRecordJSON, WritesBothMembersCompactInOrder) {
    // Fractional seconds are kept as written, while the whole value -3 appears without a decimal
    // point.
    EXPECT_EQ(encodeSleepOverrideRecord({false, dateFromReferenceSeconds(800000000.25)}),
              R"({"originalSleepDisabled":false,"appliedAt":800000000.25})");
    EXPECT_EQ(encodeSleepOverrideRecord({true, dateFromReferenceSeconds(-3)}),
              R"({"originalSleepDisabled":true,"appliedAt":-3})");
}

TEST(SleepOverrideRecordJSON, ReadsBackTheSameDate) {
    const SleepOverrideRecord record{true, dateFromReferenceSeconds(798765432.123456789)};
    // The encoded seconds carry enough digits for decoding to return an equal date.
    EXPECT_EQ(decodeSleepOverrideRecord(encodeSleepOverrideRecord(record)), record);
}

TEST(SleepOverrideRecordJSON, TakesMembersByKeyIgnoringOthers) {
    EXPECT_EQ(decodeSleepOverrideRecord(
                  R"( {"x":[1],"appliedAt":12,"originalSleepDisabled":true,"y":null} )"),
              (SleepOverrideRecord{true, dateFromReferenceSeconds(12)}));
    // Exponent notation is accepted: 1.5e2 reads as 150 seconds.
    EXPECT_EQ(decodeSleepOverrideRecord(R"({"originalSleepDisabled":false,"appliedAt":1.5e2})"),
              (SleepOverrideRecord{false, dateFromReferenceSeconds(150)}));
}

TEST(SleepOverrideRecordJSON, AnythingIncompleteIsNoRecord) {
    // The flag must be a JSON boolean, not a string or a number; appliedAt must be a number that
    // fits in a double (1e400 does not); and nothing may follow the object.
    const char* unreadable[] = {
        "",
        "not json",
        R"({"originalSleepDisabled":true})",
        R"({"appliedAt":1})",
        R"({"originalSleepDisabled":"true","appliedAt":1})",
        R"({"originalSleepDisabled":1,"appliedAt":1})",
        R"({"originalSleepDisabled":true,"appliedAt":"1"})",
        R"({"originalSleepDisabled":true,"appliedAt":1e400})",
        R"([true,1])",
        R"({"originalSleepDisabled":true,"appliedAt":1} trailing)",
    };
    for (const char* text : unreadable) {
        EXPECT_EQ(decodeSleepOverrideRecord(text), std::nullopt) << text;
    }
}

} // namespace
} // namespace tarnel
