/*
 * Table tests for CountdownFormat. remaining rounds up to whole seconds, elapsed rounds down, and
 * both print m:ss, or h:mm:ss from one hour on. Negative, negative-infinite and NaN inputs show
 * 0:00, and huge or infinite inputs are capped at the text for 1e12 seconds. clock formats whole
 * seconds with no cap, padding minutes and seconds to two digits but never the hours.
 */
#include "Session/CountdownFormat.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace tarnel {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct FormatCase {
    double seconds;
    const char* expected;
};

TEST(CountdownFormatTest, RemainingRoundsUp) {
    // 59.2 rounds up to 60 and prints 1:00. 3,599.5 rounds up to 3,600 and prints 1:00:00, so
    // rounding happens before the split into hours.
    const FormatCase cases[] = {
        {59.2, "1:00"},         {0.4, "0:01"},        {-5, "0:00"},         {0, "0:00"},
        {600, "10:00"},         {3'599.5, "1:00:00"}, {86'400, "24:00:00"}, {249, "4:09"},
        {3'725, "1:02:05"},     {-kInfinity, "0:00"}, {kNaN, "0:00"},       {-0.0, "0:00"},
        {360'000, "100:00:00"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(CountdownFormat::remaining(Seconds{c.seconds}), c.expected) << c.seconds;
    }
}

TEST(CountdownFormatTest, ElapsedRoundsDown) {
    // 3,599.9 rounds down to 3,599 and so stays below the hour, at 59:59.
    const FormatCase cases[] = {
        {59.9, "0:59"},     {3'725, "1:02:05"}, {-5, "0:00"},   {0.99, "0:00"},
        {3'599.9, "59:59"}, {3'600, "1:00:00"}, {kNaN, "0:00"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(CountdownFormat::elapsed(Seconds{c.seconds}), c.expected) << c.seconds;
    }
}

TEST(CountdownFormatTest, HugeAndInfiniteIntervalsAreHeldAtTheLongestShown) {
    // 1e12 seconds: 277,777,777 hours, 46 minutes, 40 seconds.
    const std::string longest = "277777777:46:40";
    // Infinity and 1e300 both hit the cap instead of overflowing the hour count.
    EXPECT_EQ(CountdownFormat::remaining(Seconds{kInfinity}), longest);
    EXPECT_EQ(CountdownFormat::elapsed(Seconds{kInfinity}), longest);
    EXPECT_EQ(CountdownFormat::remaining(Seconds{1e300}), longest);
    EXPECT_EQ(CountdownFormat::elapsed(Seconds{std::numeric_limits<double>::max()}), longest);
}

TEST(CountdownFormatTest, ClockPadsMinutesAndSecondsButNotHours) {
    EXPECT_EQ(CountdownFormat::clock(5), "0:05");
    EXPECT_EQ(CountdownFormat::clock(3'599), "59:59");
    EXPECT_EQ(CountdownFormat::clock(3'600), "1:00:00");
    EXPECT_EQ(CountdownFormat::clock(36'000), "10:00:00");
    EXPECT_EQ(CountdownFormat::clock(-1), "0:00");
    // The int64 maximum is printed in full, so clock applies no cap; only negatives are clamped.
    EXPECT_EQ(CountdownFormat::clock(std::numeric_limits<std::int64_t>::max()),
              "2562047788015215:30:07");
}

} // namespace
} // namespace tarnel
