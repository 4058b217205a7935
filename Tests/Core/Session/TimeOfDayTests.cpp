#include "Scheduling/Calendar.h"
#include "Session/TimeOfDay.h"
#include "TestDates.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <unordered_set>

namespace tarnel {
namespace {

using test::utcDate;

Calendar zone(const char* name) {
    const std::optional<Calendar> calendar = Calendar::named(name);
    if (!calendar) {
        ADD_FAILURE() << "time zone missing from the system's tz database: " << name;
        return Calendar::utc();
    }
    return *calendar;
}

TEST(TimeOfDayTest, InitializerHoldsValuesInRange) {
    const TimeOfDay clamped{25, -3};
    EXPECT_EQ(clamped.hour(), 23);
    EXPECT_EQ(clamped.minute(), 0);
    EXPECT_EQ(TimeOfDay(-1, 75), TimeOfDay(0, 59));
    EXPECT_EQ(TimeOfDay(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
              TimeOfDay(0, 59));
}

TEST(TimeOfDayTest, SteppingByQuarterHoursWrapsAtMidnight) {
    struct Case {
        TimeOfDay from;
        StepDirection direction;
        TimeOfDay expected;
    };
    const Case cases[] = {
        {{18, 7}, StepDirection::forward, {18, 15}}, {{18, 7}, StepDirection::backward, {18, 0}},
        {{18, 0}, StepDirection::forward, {18, 15}}, {{18, 0}, StepDirection::backward, {17, 45}},
        {{23, 45}, StepDirection::forward, {0, 0}},  {{23, 59}, StepDirection::forward, {0, 0}},
        {{0, 0}, StepDirection::backward, {23, 45}}, {{0, 10}, StepDirection::backward, {0, 0}},
        {{0, 1}, StepDirection::backward, {0, 0}},   {{23, 59}, StepDirection::backward, {23, 45}},
    };
    for (const Case& c : cases) {
        const TimeOfDay result = c.from.stepped(c.direction);
        EXPECT_EQ(result, c.expected)
            << c.from.hour() << ":" << c.from.minute() << " stepped "
            << (c.direction == StepDirection::forward ? "forward" : "backward") << " gave "
            << result.hour() << ":" << result.minute();
    }
}

TEST(TimeOfDayTest, HashableByHourAndMinute) {
    const std::unordered_set<TimeOfDay> times{{18, 0}, {18, 0}, {25, 0}, {23, 0}, {0, 0}};
    EXPECT_EQ(times.size(), 3u);
}

// A next occurrence asked for after `after` in a zone, with the instant expected, all in UTC.
struct OccurrenceCase {
    const char* zone;
    const char* description;
    TimeOfDay time;
    Date after;
    Date expected;
};

class NextOccurrenceTest : public ::testing::TestWithParam<OccurrenceCase> {};

std::string caseName(const ::testing::TestParamInfo<OccurrenceCase>& info) {
    std::string name = std::string{info.param.zone} + "_" + info.param.description;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

TEST_P(NextOccurrenceTest, FindsTheNextLocalTimeWithinADay) {
    const OccurrenceCase& c = GetParam();
    const Date result = c.time.nextOccurrence(c.after, zone(c.zone));
    EXPECT_EQ(unixSeconds(result), unixSeconds(c.expected)) << c.zone << ": " << c.description;
}

// Around the minute itself: the search is strictly after, to the second.
const OccurrenceCase kMinuteCases[] = {
    {"UTC",
     "one second before",
     {18, 0},
     utcDate(2024, 6, 3, 17, 59, 59),
     utcDate(2024, 6, 3, 18, 0)},
    {"UTC", "exactly at the time", {18, 0}, utcDate(2024, 6, 3, 18, 0), utcDate(2024, 6, 4, 18, 0)},
    {"UTC", "one second after", {18, 0}, utcDate(2024, 6, 3, 18, 0, 1), utcDate(2024, 6, 4, 18, 0)},
    {"UTC",
     "twenty seconds after",
     {18, 0},
     utcDate(2024, 6, 3, 18, 0, 20),
     utcDate(2024, 6, 4, 18, 0)},
    {"UTC",
     "half a second before",
     {18, 0},
     utcDate(2024, 6, 3, 17, 59, 59.5),
     utcDate(2024, 6, 3, 18, 0)},
    {"UTC",
     "a fraction after",
     {18, 0},
     utcDate(2024, 6, 3, 18, 0, 0.25),
     utcDate(2024, 6, 4, 18, 0)},
    {"UTC",
     "midnight from the evening",
     {0, 0},
     utcDate(2024, 6, 3, 23, 0),
     utcDate(2024, 6, 4, 0, 0)},
    // Paris in summer is UTC+2: 18:00 local is 16:00 UTC.
    {"Europe/Paris",
     "same day",
     {18, 0},
     utcDate(2024, 6, 3, 15, 59, 59),
     utcDate(2024, 6, 3, 16, 0)},
    {"Europe/Paris", "next day", {18, 0}, utcDate(2024, 6, 3, 16, 0), utcDate(2024, 6, 4, 16, 0)},
    // Local midnight in Paris falls on the previous UTC day.
    {"Europe/Paris",
     "early local morning",
     {1, 0},
     utcDate(2024, 6, 2, 22, 30),
     utcDate(2024, 6, 2, 23, 0)},
    {"America/New_York",
     "same day",
     {18, 0},
     utcDate(2024, 6, 3, 21, 0),
     utcDate(2024, 6, 3, 22, 0)},
    {"America/New_York",
     "local evening after UTC midnight",
     {23, 30},
     utcDate(2024, 6, 4, 3, 0),
     utcDate(2024, 6, 4, 3, 30)},
};
INSTANTIATE_TEST_SUITE_P(Minute, NextOccurrenceTest, ::testing::ValuesIn(kMinuteCases), caseName);

// Spring-forward gaps: a skipped local time matches the first instant after the gap that day.
const OccurrenceCase kGapCases[] = {
    // Paris, 31 March 2024: 02:00 CET jumps to 03:00 CEST at 01:00 UTC.
    {"Europe/Paris",
     "inside the gap",
     {2, 30},
     utcDate(2024, 3, 30, 23, 0),
     utcDate(2024, 3, 31, 1, 0)},
    {"Europe/Paris",
     "start of the gap",
     {2, 0},
     utcDate(2024, 3, 30, 23, 0),
     utcDate(2024, 3, 31, 1, 0)},
    {"Europe/Paris",
     "first time after the gap",
     {3, 0},
     utcDate(2024, 3, 30, 23, 0),
     utcDate(2024, 3, 31, 1, 0)},
    {"Europe/Paris",
     "just after the gap",
     {3, 15},
     utcDate(2024, 3, 30, 23, 0),
     utcDate(2024, 3, 31, 1, 15)},
    {"Europe/Paris",
     "gap already passed today",
     {2, 30},
     utcDate(2024, 3, 31, 1, 10),
     utcDate(2024, 4, 1, 0, 30)},
    {"Europe/Paris",
     "at the gap's end exactly",
     {2, 30},
     utcDate(2024, 3, 31, 1, 0),
     utcDate(2024, 4, 1, 0, 30)},
    // A 23-hour day: no cap applies.
    {"Europe/Paris",
     "across the short day",
     {18, 0},
     utcDate(2024, 3, 30, 17, 0),
     utcDate(2024, 3, 31, 16, 0)},
    // New York, 10 March 2024: 02:00 EST jumps to 03:00 EDT at 07:00 UTC.
    {"America/New_York",
     "inside the gap",
     {2, 30},
     utcDate(2024, 3, 10, 5, 0),
     utcDate(2024, 3, 10, 7, 0)},
    {"America/New_York",
     "last minute of the gap",
     {2, 59},
     utcDate(2024, 3, 10, 5, 0),
     utcDate(2024, 3, 10, 7, 0)},
    // Lord Howe, 6 October 2024: 02:00 jumps by half an hour to 02:30 at 15:30 UTC the day before.
    {"Australia/Lord_Howe",
     "inside the half-hour gap",
     {2, 15},
     utcDate(2024, 10, 5, 13, 0),
     utcDate(2024, 10, 5, 15, 30)},
    {"Australia/Lord_Howe",
     "first time after the gap",
     {2, 30},
     utcDate(2024, 10, 5, 13, 0),
     utcDate(2024, 10, 5, 15, 30)},
    {"Australia/Lord_Howe",
     "just before the gap",
     {1, 59},
     utcDate(2024, 10, 5, 13, 0),
     utcDate(2024, 10, 5, 15, 29)},
    // Sydney, 6 October 2024: 02:00 AEST jumps to 03:00 AEDT at 16:00 UTC the day before.
    {"Australia/Sydney",
     "inside the gap",
     {2, 30},
     utcDate(2024, 10, 5, 13, 0),
     utcDate(2024, 10, 5, 16, 0)},
};
INSTANTIATE_TEST_SUITE_P(SpringForward, NextOccurrenceTest, ::testing::ValuesIn(kGapCases),
                         caseName);

// Autumn repeats: a local time that occurs twice matches its first occurrence.
const OccurrenceCase kRepeatCases[] = {
    // Paris, 27 October 2024: 03:00 CEST falls back to 02:00 CET at 01:00 UTC.
    {"Europe/Paris",
     "repeated time, first occurrence",
     {2, 30},
     utcDate(2024, 10, 26, 22, 0),
     utcDate(2024, 10, 27, 0, 30)},
    // Asked between the two occurrences: only the first one matches, so the next day's is due,
    // 24 hours 45 minutes away, and the cap holds it at 24 hours.
    {"Europe/Paris",
     "between the two occurrences",
     {2, 30},
     utcDate(2024, 10, 27, 0, 45),
     utcDate(2024, 10, 28, 0, 45)},
    {"America/New_York",
     "repeated time, first occurrence",
     {1, 30},
     utcDate(2024, 11, 3, 4, 0),
     utcDate(2024, 11, 3, 5, 30)},
    // Lord Howe, 7 April 2024: 02:00 (+11) falls back to 01:30 (+10:30) at 15:00 UTC the day
    // before.
    {"Australia/Lord_Howe",
     "repeated half hour, first occurrence",
     {1, 45},
     utcDate(2024, 4, 6, 13, 0),
     utcDate(2024, 4, 6, 14, 45)},
    // Sydney, 7 April 2024: 03:00 AEDT falls back to 02:00 AEST at 16:00 UTC the day before.
    {"Australia/Sydney",
     "repeated time, first occurrence",
     {2, 30},
     utcDate(2024, 4, 6, 13, 0),
     utcDate(2024, 4, 6, 15, 30)},
};
INSTANTIATE_TEST_SUITE_P(FallBack, NextOccurrenceTest, ::testing::ValuesIn(kRepeatCases), caseName);

// A 25-hour day: the next occurrence is held at 24 hours after the search's start.
const OccurrenceCase kCapCases[] = {
    // Saturday 18:00 CEST (16:00 UTC); Sunday 18:00 CET is 25 hours later, at 17:00 UTC.
    {"Europe/Paris",
     "exactly at the time",
     {18, 0},
     utcDate(2024, 10, 26, 16, 0),
     utcDate(2024, 10, 27, 16, 0)},
    {"Europe/Paris",
     "twenty seconds after",
     {18, 0},
     utcDate(2024, 10, 26, 16, 0, 20),
     utcDate(2024, 10, 27, 16, 0, 20)},
    {"Europe/Paris",
     "half an hour after",
     {18, 0},
     utcDate(2024, 10, 26, 16, 30),
     utcDate(2024, 10, 27, 16, 30)},
    // An hour and a second after: the found time is within 24 hours again.
    {"Europe/Paris",
     "an hour after",
     {18, 0},
     utcDate(2024, 10, 26, 17, 0, 1),
     utcDate(2024, 10, 27, 17, 0)},
    {"America/New_York",
     "exactly at the time",
     {9, 0},
     utcDate(2024, 11, 2, 13, 0),
     utcDate(2024, 11, 3, 13, 0)},
    // Lord Howe's day is 24.5 hours long: capped half an hour short.
    {"Australia/Lord_Howe",
     "exactly at the time",
     {12, 0},
     utcDate(2024, 4, 6, 1, 0),
     utcDate(2024, 4, 7, 1, 0)},
    {"Australia/Sydney",
     "exactly at the time",
     {12, 0},
     utcDate(2024, 4, 6, 1, 0),
     utcDate(2024, 4, 7, 1, 0)},
};
INSTANTIATE_TEST_SUITE_P(TwentyFourHourCap, NextOccurrenceTest, ::testing::ValuesIn(kCapCases),
                         caseName);

TEST(NextOccurrenceLimitTest, UnsearchableInstantsGiveTheLimitWithoutFailing) {
    const TimeOfDay evening{18, 0};
    const Calendar paris = zone("Europe/Paris");
    const Date farFuture = dateFromUnixSeconds(1e300);
    EXPECT_EQ(evening.nextOccurrence(farFuture, paris), farFuture + Seconds{86'400});
    const Date farPast = dateFromUnixSeconds(-1e15);
    EXPECT_EQ(evening.nextOccurrence(farPast, paris), farPast + Seconds{86'400});
    const Date notANumber = dateFromUnixSeconds(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(unixSeconds(evening.nextOccurrence(notANumber, paris))));
}

TEST(CalendarTest, UnknownZoneNamesGiveNoCalendar) {
    EXPECT_EQ(Calendar::named("Mars/Olympus_Mons"), std::nullopt);
    EXPECT_EQ(Calendar::named(""), std::nullopt);
    EXPECT_NE(Calendar::named("Europe/Paris"), std::nullopt);
}

TEST(CalendarTest, CurrentCalendarResolvesTimes) {
    const Date after = utcDate(2024, 6, 3, 12, 0);
    const Date next = TimeOfDay{18, 0}.nextOccurrence(after, Calendar::current());
    EXPECT_GT(next, after);
    EXPECT_LE(next, after + Seconds{86'400});
}

// Sets TZ for one test and puts back what was there; each test runs in its own process.
class CurrentCalendarTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* previous = std::getenv("TZ")) {
            saved_ = previous;
        }
    }
    void TearDown() override {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
    }
    static Calendar currentWith(const char* setting) {
        ::setenv("TZ", setting, 1);
        return Calendar::current();
    }
    static Calendar systemCalendar() {
        ::unsetenv("TZ");
        return Calendar::current();
    }

private:
    std::optional<std::string> saved_;
};

// The desktop's clock follows TZ, so an until time must be read in the zone it names.
TEST_F(CurrentCalendarTest, FollowsTheZoneTheTZVariableNames) {
    const Calendar tokyo = zone("Asia/Tokyo");
    EXPECT_EQ(currentWith("Asia/Tokyo"), tokyo);
    EXPECT_EQ(currentWith(":Asia/Tokyo"), tokyo);
    EXPECT_EQ(currentWith("/usr/share/zoneinfo/Asia/Tokyo"), tokyo);
    EXPECT_EQ(currentWith(":/usr/share/zoneinfo/Asia/Tokyo"), tokyo);
    // Tokyo is UTC+9 all year: 18:00 there is 09:00 UTC.
    EXPECT_EQ(TimeOfDay(18, 0).nextOccurrence(utcDate(2024, 6, 3, 0, 0), currentWith("Asia/Tokyo")),
              utcDate(2024, 6, 3, 9, 0));
}

TEST_F(CurrentCalendarTest, EmptyTZIsUTCAndUnreadableSettingsLeaveTheSystemZone) {
    EXPECT_EQ(currentWith(""), Calendar::utc());
    const Calendar system = systemCalendar();
    for (const char* setting : {":", "Mars/Olympus_Mons", "CET-1CEST,M3.5.0,M10.5.0/3",
                                "/nowhere/zoneinfo/", "../../etc/passwd"}) {
        EXPECT_EQ(currentWith(setting), system) << setting;
    }
}

} // namespace
} // namespace tarnel
