/*
 * Tests Format's text for durations and times of day. hoursAndMinutes truncates to whole minutes
 * in three unit styles. The language passed to Format picks the brief style used by duration().
 * spoken() rounds up to whole minutes in words. Times pass through a ZoneShortTime formatter, and
 * a TimeOfDay is placed on the local day of a reference instant, including on daylight-saving
 * days.
 */
#include "CaseName.h"
#include "Panel/Views/Format.h"
#include "PanelTestSupport.h"
#include "TestDates.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

namespace tarnel {
namespace {

using test::utcDate;
using test::ZoneShortTime;

struct DurationCase {
    const char* name;
    double seconds;
    std::string abbreviated;
    std::string brief;
    std::string full;
};

TARNEL_PRINTS_CASE_NAME(DurationCase)

class DurationUnitsTest : public ::testing::TestWithParam<DurationCase> {};

// The same seconds value is rendered in every style, so one row pins all three spellings.
TEST_P(DurationUnitsTest, HoursAndMinutesInEachStyle) {
    const DurationCase& c = GetParam();
    const Seconds seconds{c.seconds};
    EXPECT_EQ(Format::hoursAndMinutes(seconds, Format::UnitsStyle::abbreviated), c.abbreviated);
    EXPECT_EQ(Format::hoursAndMinutes(seconds, Format::UnitsStyle::brief), c.brief);
    EXPECT_EQ(Format::hoursAndMinutes(seconds, Format::UnitsStyle::full), c.full);
}

// Non-finite inputs check that formatting yields empty text instead of a number.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Leftover seconds are dropped rather than rounded: 59 gives 0m and 119 gives 1m. A negative value
// puts one sign before the whole text, so -5400 gives "-1h 30m".
INSTANTIATE_TEST_SUITE_P(
    Durations, DurationUnitsTest,
    ::testing::Values(
        DurationCase{"Zero", 0, "0m", "0min", "0 minutes"},
        DurationCase{"UnderAMinuteIsNotRoundedUp", 59, "0m", "0min", "0 minutes"},
        DurationCase{"OneMinute", 60, "1m", "1min", "1 minute"},
        DurationCase{"LeftoverSecondsDropped", 119, "1m", "1min", "1 minute"},
        DurationCase{"OneHour", 3600, "1h", "1hr", "1 hour"},
        DurationCase{"HourAndHalf", 5400, "1h 30m", "1hr 30min", "1 hour, 30 minutes"},
        DurationCase{"PluralHoursSingleMinute", 7260, "2h 1m", "2hr 1min", "2 hours, 1 minute"},
        DurationCase{"Day", 86'400, "24h", "24hr", "24 hours"},
        DurationCase{"NegativeKeepsItsSign", -5400, "-1h 30m", "-1hr 30min", "-1 hour, 30 minutes"},
        DurationCase{"NotANumberIsEmpty", kNaN, "", "", ""},
        DurationCase{"InfinityIsEmpty", kInfinity, "", "", ""}),
    [](const ::testing::TestParamInfo<DurationCase>& info) { return info.param.name; });

struct LanguageCase {
    const char* name;
    std::optional<std::string_view> language;
    Format::UnitsStyle style;
    std::string ninetyMinutes;
};

TARNEL_PRINTS_CASE_NAME(LanguageCase)

class BriefStyleByLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

// Format is built from a formatter and an optional language; the expected 5400 s text follows from
// the style it picks.
TEST_P(BriefStyleByLanguageTest, EnglishAbbreviatesOthersUseBriefUnits) {
    const ZoneShortTime shortTime;
    const Format format{shortTime, GetParam().language};
    EXPECT_EQ(format.briefStyle(), GetParam().style);
    EXPECT_EQ(format.duration(Seconds{5400}), GetParam().ninetyMinutes);
}

// Only the exact code "en" selects the abbreviated style. "en_US", another language, or no
// language at all fall back to brief units.
INSTANTIATE_TEST_SUITE_P(
    Languages, BriefStyleByLanguageTest,
    ::testing::Values(LanguageCase{"English", "en", Format::UnitsStyle::abbreviated, "1h 30m"},
                      LanguageCase{"French", "fr", Format::UnitsStyle::brief, "1hr 30min"},
                      LanguageCase{"NoLanguage", std::nullopt, Format::UnitsStyle::brief,
                                   "1hr 30min"},
                      LanguageCase{"LocaleNameIsNotALanguageCode", "en_US",
                                   Format::UnitsStyle::brief, "1hr 30min"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return info.param.name; });

struct SpokenCase {
    const char* name;
    double seconds;
    std::string spoken;
};

TARNEL_PRINTS_CASE_NAME(SpokenCase)

class SpokenDurationTest : public ::testing::TestWithParam<SpokenCase> {};

// Unlike hoursAndMinutes, spoken() rounds partial minutes up.
TEST_P(SpokenDurationTest, RoundsUpToWholeMinutesInWords) {
    const test::EnglishFormat english;
    EXPECT_EQ(english.format.spoken(Seconds{GetParam().seconds}), GetParam().spoken);
}

// 1 s and 60 s both give 1 minute, while 61 s gives 2. Negative input is spoken as zero, and NaN
// gives empty text.
INSTANTIATE_TEST_SUITE_P(Durations, SpokenDurationTest,
                         ::testing::Values(SpokenCase{"NegativeIsZero", -5, "0 minutes"},
                                           SpokenCase{"Zero", 0, "0 minutes"},
                                           SpokenCase{"OneSecondIsAMinute", 1, "1 minute"},
                                           SpokenCase{"SixtySeconds", 60, "1 minute"},
                                           SpokenCase{"SixtyOneSeconds", 61, "2 minutes"},
                                           SpokenCase{"HundredTwentySeconds", 120, "2 minutes"},
                                           SpokenCase{"OneHour", 3600, "1 hour"},
                                           SpokenCase{"JustOverAnHour", 3601, "1 hour, 1 minute"},
                                           SpokenCase{"NotANumberIsEmpty", kNaN, ""}),
                         [](const ::testing::TestParamInfo<SpokenCase>& info) {
                             return info.param.name;
                         });

// Paris is UTC+2 in July, so 13:05:59 UTC shows as 15:05, with the seconds dropped.
TEST(FormatTimeTest, DateGoesThroughTheLocaleFormatter) {
    const ZoneShortTime paris{"Europe/Paris"};
    const Format format{paris, "en"};
    EXPECT_EQ(format.time(utcDate(2026, 7, 1, 13, 5, 59)), "15:05");
}

// Times of day on the daylight-saving days of Europe/Paris in 2026: clocks jump from 02:00 to
// 03:00 on 29 March (01:00 UTC) and fall back from 03:00 to 02:00 on 25 October (01:00 UTC).
struct TimeOfDayCase {
    const char* name;
    TimeOfDay time;
    // The instant whose local day in Paris the time of day is placed on.
    Date near;
    std::string shown; // day of the month, local time and offset
};

TARNEL_PRINTS_CASE_NAME(TimeOfDayCase)

class TimeOfDayAcrossDaylightSavingTest : public ::testing::TestWithParam<TimeOfDayCase> {};

TEST_P(TimeOfDayAcrossDaylightSavingTest, ShowsTheTimeOnTheReferenceDay) {
    // The pattern prints day, time and offset, so each case shows which day and which side of a
    // clock change was chosen.
    const ZoneShortTime paris{"Europe/Paris", "%d %H:%M %z"};
    const Format format{paris, "en"};
    const std::optional<Calendar> calendar = Calendar::named("Europe/Paris");
    // Calendar::named returns nothing for a zone it cannot find, which would leave nothing to
    // test.
    ASSERT_TRUE(calendar.has_value()) << "the tz database lacks Europe/Paris";
    EXPECT_EQ(format.time(GetParam().time, *calendar, GetParam().near), GetParam().shown);
}

// 02:30 on 29 March does not exist and moves to 03:00 +0200. On 25 October, 02:30 occurs twice and
// the first (+0200) is chosen. 21:50 UTC on 29 March is 23:50 local, still the 29th, so 00:10
// falls before the jump at +0100. 23:30 UTC on 28 March is already the 29th locally, so 23:00 that
// day is at +0200.
INSTANTIATE_TEST_SUITE_P(
    EuropeParis, TimeOfDayAcrossDaylightSavingTest,
    ::testing::Values(TimeOfDayCase{"SkippedTimeMovesToTheNextExisting", TimeOfDay{2, 30},
                                    utcDate(2026, 3, 29, 10), "29 03:00 +0200"},
                      TimeOfDayCase{"TimeBeforeTheGap", TimeOfDay{1, 30}, utcDate(2026, 3, 29, 10),
                                    "29 01:30 +0100"},
                      TimeOfDayCase{"TimeAfterTheGap", TimeOfDay{3, 0}, utcDate(2026, 3, 29, 10),
                                    "29 03:00 +0200"},
                      TimeOfDayCase{"RepeatedTimeIsTheFirst", TimeOfDay{2, 30},
                                    utcDate(2026, 10, 25, 10), "25 02:30 +0200"},
                      TimeOfDayCase{"EarlierTimeStaysOnTheReferenceDay", TimeOfDay{0, 10},
                                    utcDate(2026, 3, 29, 21, 50), "29 00:10 +0100"},
                      TimeOfDayCase{"MidnightOfTheReferenceDay", TimeOfDay{0, 0},
                                    utcDate(2026, 10, 25, 22, 59), "25 00:00 +0200"},
                      TimeOfDayCase{"ReferenceJustAfterLocalMidnight", TimeOfDay{23, 0},
                                    utcDate(2026, 3, 28, 23, 30), "29 23:00 +0200"}),
    [](const ::testing::TestParamInfo<TimeOfDayCase>& info) { return info.param.name; });

} // namespace
} // namespace tarnel
