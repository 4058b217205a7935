/*
 * Tests the stored session preferences record: its JSON form, how decoding tells unreadable bytes
 * apart from malformed records, and how a record becomes a SessionPlan. Encoding writes every key
 * in a fixed order with plain numbers and fails on non-finite durations. Decoding accepts any key
 * order, ignores unknown keys, clamps the until time and keeps the timer duration exactly as
 * stored. The timer is clamped to session limits only in plan(), which also receives the agent cap
 * from outside the record.
 */
#include "Session/SessionPreferences.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace tarnel {
namespace {

// Exact bytes expected for the defaults: keys in this order, and whole numbers written without a
// decimal point or exponent.
constexpr const char* kDefaultPreferencesText =
    R"({"mode":"timer","timerDuration":3600,"untilTime":{"hour":18,"minute":0},)"
    R"("options":{"keepsDisplayAwake":false,"closedLid":false}})";

// Starts from the defaults and changes only the mode and timer duration, so a test can vary one
// field while the rest stay valid.
SessionPreferences preferences(SessionMode mode, double duration) {
    SessionPreferences result = SessionPreferences::defaults();
    result.mode = mode;
    result.timerDuration = Seconds{duration};
    return result;
}

TEST(SessionPreferencesTest, DefaultsAreWrittenWithEveryKeyAndPlainNumbers) {
    const auto bytes = SessionPreferences::defaults().encoded();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, kDefaultPreferencesText);
    EXPECT_EQ(SessionPreferences::decoded(*bytes), SessionPreferences::defaults());
}

TEST(SessionPreferencesTest, DecodingWhatWasEncodedGivesAnEqualRecord) {
    // The durations 90.5, 0, -1e-7 and 1e300 all lie outside what a plan would use, and 0.1 has no
    // exact binary form. Each must still come back equal, so encoding neither clamps nor loses
    // digits.
    const SessionPreferences records[] = {
        SessionPreferences{SessionMode::until, Seconds{90.5}, TimeOfDay{7, 45},
                           SessionOptions{true, false}},
        SessionPreferences{SessionMode::agent, Seconds{0}, TimeOfDay{0, 0},
                           SessionOptions{false, true}},
        SessionPreferences{SessionMode::unlimited, Seconds{-1e-7}, TimeOfDay{23, 59},
                           SessionOptions{true, true}},
        preferences(SessionMode::timer, 1e300),
        preferences(SessionMode::timer, 0.1),
    };
    for (const SessionPreferences& record : records) {
        const auto bytes = record.encoded();
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(SessionPreferences::decoded(*bytes), record) << *bytes;
    }
}

// Each non-finite duration makes encoded() return notFinite instead of bytes.
TEST(SessionPreferencesTest, NonFiniteDurationsCannotBeEncoded) {
    for (double duration :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(preferences(SessionMode::timer, duration).encoded(),
                  std::unexpected(SessionRecordError::notFinite));
    }
}

TEST(SessionPreferencesTest, ReadsAnyKeyOrderAndIgnoresOtherKeys) {
    const auto decoded = SessionPreferences::decoded(
        R"({"extra":[1,2],"options":{"closedLid":true,"keepsDisplayAwake":false,"x":null},)"
        R"("untilTime":{"minute":30,"hour":6},"timerDuration":5400,"mode":"until"})");
    ASSERT_TRUE(decoded.has_value());
    // Keys out of order, an unknown top-level key and an extra key inside options are all
    // accepted.
    EXPECT_EQ(*decoded, (SessionPreferences{SessionMode::until, Seconds{5'400}, TimeOfDay{6, 30},
                                            SessionOptions{false, true}}));
}

TEST(SessionPreferencesTest, UntilTimeIsClampedAndDurationKeptUnchanged) {
    const auto decoded = SessionPreferences::decoded(
        R"({"mode":"timer","timerDuration":100000,"untilTime":{"hour":30,"minute":75},)"
        R"("options":{"keepsDisplayAwake":false,"closedLid":false}})");
    ASSERT_TRUE(decoded.has_value());
    // Hour 30 clamps to 23 and minute 75 to 59, while the 100,000 second duration stays above the
    // one day limit that plans apply.
    EXPECT_EQ(decoded->untilTime, TimeOfDay(23, 59));
    EXPECT_EQ(decoded->timerDuration, Seconds{100'000});
    // The smallest 64-bit integer as hour clamps to 0. The minute 1e18, though written with an
    // exponent, is read as a whole number and clamps to 59.
    const auto negative = SessionPreferences::decoded(
        R"({"mode":"timer","timerDuration":3600,"untilTime":{"hour":-9223372036854775808,)"
        R"("minute":1e18},"options":{"keepsDisplayAwake":false,"closedLid":false}})");
    ASSERT_TRUE(negative.has_value());
    EXPECT_EQ(negative->untilTime, TimeOfDay(0, 59));
}

// Each of these fails the whole record: the store then falls back to the defaults.
TEST(SessionPreferencesTest, OneBadFieldFailsTheWholeRecord) {
    // Each text breaks one rule: a mode in the wrong case or of the wrong type, a missing options
    // part or option key, or a missing hour, duration or mode. Others hold a null or wrongly typed
    // value, a duration beyond double range, an hour that is fractional or 1e300, an array for
    // untilTime, a non-object options, or a top level that is not an object.
    const char* const texts[] = {
        R"({"mode":"TIMER","timerDuration":3600,"untilTime":{"hour":18,"minute":0},"options":{"keepsDisplayAwake":false,"closedLid":false}})",
        R"({"mode":"Agent","timerDuration":3600,"untilTime":{"hour":18,"minute":0},"options":{"keepsDisplayAwake":false,"closedLid":false}})",
        R"({"mode":"timer","timerDuration":3600,"untilTime":{"hour":18,"minute":0}})",
        R"({"mode":"timer","timerDuration":3600,"untilTime":{"hour":18,"minute":0},"options":{"keepsDisplayAwake":false}})",
        R"({"mode":"timer","timerDuration":3600,"untilTime":{"hour":18},"options":{"keepsDisplayAwake":false,"closedLid":false}})",
        R"({"mode":"timer","untilTime":{"hour":18,"minute":0},"options":{"keepsDisplayAwake":false,"closedLid":false}})",
        R"({"timerDuration":3600,"untilTime":{"hour":18,"minute":0},"options":{"keepsDisplayAwake":false,"closedLid":false}})",
        R"({"mode":null,"timerDuration":3600,"untilTime":{"hour":18,"minute":0},"options":{"keepsDisplayAwake":false,"closedLid":false}})",
        R"({"mode":"timer","timerDuration":null,"untilTime":{"hour":18,"minute":0},"options":{"keepsDisplayAwake":false,"closedLid":false}})",
        R"({"mode":"timer","timerDuration":"3600","untilTime":{"hour":18,"minute":0},"options":{"keepsDisplayAwake":false,"closedLid":false}})",
        R"({"mode":"timer","timerDuration":1e999,"untilTime":{"hour":18,"minute":0},"options":{"keepsDisplayAwake":false,"closedLid":false}})",
        R"({"mode":1,"timerDuration":3600,"untilTime":{"hour":18,"minute":0},"options":{"keepsDisplayAwake":false,"closedLid":false}})",
        R"({"mode":"timer","timerDuration":3600,"untilTime":{"hour":18.5,"minute":0},"options":{"keepsDisplayAwake":false,"closedLid":false}})",
        R"({"mode":"timer","timerDuration":3600,"untilTime":{"hour":"18","minute":0},"options":{"keepsDisplayAwake":false,"closedLid":false}})",
        R"({"mode":"timer","timerDuration":3600,"untilTime":{"hour":1e300,"minute":0},"options":{"keepsDisplayAwake":false,"closedLid":false}})",
        R"({"mode":"timer","timerDuration":3600,"untilTime":[18,0],"options":{"keepsDisplayAwake":false,"closedLid":false}})",
        R"({"mode":"timer","timerDuration":3600,"untilTime":{"hour":18,"minute":0},"options":{"keepsDisplayAwake":0,"closedLid":false}})",
        R"({"mode":"timer","timerDuration":3600,"untilTime":{"hour":18,"minute":0},"options":{"keepsDisplayAwake":false,"closedLid":null}})",
        R"({"mode":"timer","timerDuration":3600,"untilTime":{"hour":18,"minute":0},"options":true})",
        R"([])",
        R"("timer")",
        R"(null)",
    };
    // All of these parse as JSON, so the error is malformed rather than unreadable.
    for (const char* text : texts) {
        EXPECT_EQ(SessionPreferences::decoded(text), std::unexpected(SessionRecordError::malformed))
            << text;
    }
}

TEST(SessionPreferencesTest, BytesThatAreNotJSONAreUnreadable) {
    // Empty or blank text, an unclosed or trailing-comma object, extra bytes before the brace, a
    // raw high byte inside a string, 100,000 nested brackets and a lone NUL byte all fail before
    // any field is checked.
    const std::string texts[] = {
        "",
        " ",
        "{",
        "{\"mode\":\"timer\",}",
        std::string("\xEF\xBB\xBF{}"),
        std::string("{\"mode\":\"\xFF\"}"),
        std::string(100'000, '['),
        std::string(1, '\0'),
    };
    for (const std::string& text : texts) {
        // Only the first 20 characters are printed, since one input is 100,000 bytes long.
        EXPECT_EQ(SessionPreferences::decoded(text),
                  std::unexpected(SessionRecordError::unreadable))
            << text.substr(0, 20);
    }
}

TEST(SessionPreferencesTest, PlanClampsTheTimerButNotTheRecord) {
    struct Case {
        double stored;
        double planned;
    };
    // Stored durations of 90, 0 and 100,000 become 120, 60 and 86,400 in the plan, the same
    // rounding and limits that SessionLimits::clampedDuration applies.
    const Case cases[] = {{90, 120}, {0, 60}, {100'000, 86'400}, {3'600, 3'600}};
    for (const Case& c : cases) {
        const SessionPreferences record = preferences(SessionMode::timer, c.stored);
        EXPECT_EQ(record.plan(std::nullopt), SessionPlan::timer(Seconds{c.planned})) << c.stored;
        // The record still holds the stored value after plan() has been called.
        EXPECT_EQ(record.timerDuration, Seconds{c.stored});
    }
}

TEST(SessionPreferencesTest, PlanOfEachMode) {
    SessionPreferences record = SessionPreferences::defaults();
    record.untilTime = TimeOfDay{7, 15};
    record.mode = SessionMode::until;
    // Until and unlimited plans ignore the cap argument; only agent mode carries it into the plan.
    EXPECT_EQ(record.plan(Seconds{60}), SessionPlan::until(TimeOfDay{7, 15}));
    record.mode = SessionMode::unlimited;
    EXPECT_EQ(record.plan(Seconds{60}), SessionPlan::unlimited());
    record.mode = SessionMode::agent;
    EXPECT_EQ(record.plan(std::nullopt), SessionPlan::agent(std::nullopt));
    EXPECT_EQ(record.plan(Seconds{43'200}), SessionPlan::agent(Seconds{43'200}));
    // The cap is passed on unchanged; clamping happens when the session starts.
    EXPECT_EQ(record.plan(Seconds{5}), SessionPlan::agent(Seconds{5}));
}

TEST(TimeOfDayJSONTest, WrittenHourThenMinuteAndBothRequired) {
    // Hour is written before minute, with no spaces.
    EXPECT_EQ(TimeOfDay(9, 5).toJSON().compact(), R"({"hour":9,"minute":5})");
    const auto parse = [](const char* text) {
        // Dereferences the parse result, so each text here must be valid JSON.
        return TimeOfDay::fromJSON(*OrderedJSON::parse(text));
    };
    EXPECT_EQ(parse(R"({"hour":30,"minute":75})"), TimeOfDay(23, 59));
    EXPECT_EQ(parse(R"({"hour":12})"), std::unexpected(SessionRecordError::malformed));
    EXPECT_EQ(parse(R"({"hour":12,"minute":null})"),
              std::unexpected(SessionRecordError::malformed));
    // Whole-valued numbers written as 12.0 or 3e1 are accepted as the integers 12 and 30.
    EXPECT_EQ(parse(R"({"hour":12.0,"minute":3e1})"), TimeOfDay(12, 30));
}

} // namespace
} // namespace tarnel
