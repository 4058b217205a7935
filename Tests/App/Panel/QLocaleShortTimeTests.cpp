/*
 * Checks QLocaleShortTime, which writes a Date as a time of day in a given QLocale and QTimeZone,
 * along with the free functions languageCode, shortTimePattern and withoutSeconds. Table cases
 * pair a locale and a zone with a UTC instant and expect exact text and a language code. A sweep
 * over every locale Qt offers checks that the minute always shows and the second never does.
 * Pattern cases check that withoutSeconds takes the seconds field out together with what joins it
 * to the rest.
 */
#include "CaseName.h"
#include "Panel/Adapters/QLocaleShortTime.h"
#include "TestDates.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tarnel {
namespace {

using test::utcDate;

// One row: the locale name, an IANA zone id, a UTC instant, the exact text expected, and the
// language code expected, which is empty for the C locale.
struct LocaleCase {
    const char* name;
    const char* locale;
    const char* zone;
    Date date;
    std::string shown;
    std::optional<std::string> language;
};

TARNEL_PRINTS_CASE_NAME(LocaleCase)

class QLocaleShortTimeTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(QLocaleShortTimeTest, TimeOfDayInTheGivenLocaleAndZone) {
    const LocaleCase& c = GetParam();
    // An unknown zone id gives an invalid zone, so the assertion stops the case before a wrong
    // offset could pass for a formatting fault.
    const QTimeZone zone{QByteArray{c.zone}};
    ASSERT_TRUE(zone.isValid()) << "Qt finds no time zone " << c.zone;
    const QLocaleShortTime shortTime{QLocale{QString::fromLatin1(c.locale)}, zone};
    // For example, 13:05:59 UTC in summer Paris (UTC+2) must read 15:05: seconds are cut off, not
    // rounded up to 15:06.
    EXPECT_EQ(shortTime.shortTime(c.date), c.shown);
    // The C and C.UTF-8 rows expect no language at all rather than some default code.
    EXPECT_EQ(languageCode(QLocale{QString::fromLatin1(c.locale)}), c.language);
}

// The spring-gap pair sits a minute apart across the change from UTC+1 to UTC+2: 00:59 UTC reads
// 01:59 and 01:00 UTC reads 03:00, so the zone's offset is taken at the instant itself.
INSTANTIATE_TEST_SUITE_P(
    Locales, QLocaleShortTimeTest,
    ::testing::Values(LocaleCase{"GermanInParisSummer", "de_DE", "Europe/Paris",
                                 utcDate(2026, 7, 1, 13, 5, 59), "15:05", "de"},
                      LocaleCase{"GermanInParisAfterTheSpringGap", "de_DE", "Europe/Paris",
                                 utcDate(2026, 3, 29, 1, 0), "03:00", "de"},
                      LocaleCase{"GermanInParisBeforeTheSpringGap", "de_DE", "Europe/Paris",
                                 utcDate(2026, 3, 29, 0, 59), "01:59", "de"},
                      LocaleCase{"FrenchInTokyo", "fr_FR", "Asia/Tokyo",
                                 utcDate(2026, 1, 1, 23, 30), "08:30", "fr"},
                      LocaleCase{"GermanInBerlin", "de_DE", "Europe/Berlin",
                                 utcDate(2024, 3, 1, 14, 30, 40), "15:30", "de"},
                      LocaleCase{"BritishInUTC", "en_GB", "UTC", utcDate(2024, 3, 1, 14, 30, 40),
                                 "14:30", "en"},
                      LocaleCase{"AmericanInNewYork", "en_US", "America/New_York",
                                 utcDate(2024, 3, 1, 14, 30, 40), "9:30 AM", "en"},
                      // Qt's C locale, the system locale under LANG=C or C.UTF-8, writes seconds
                      // in its short format; a time of day here never shows them.
                      LocaleCase{"CLocaleHasNoLanguageAndNoSeconds", "C", "UTC",
                                 utcDate(2026, 1, 1, 7, 4, 44), "07:04", std::nullopt},
                      LocaleCase{"CUTF8IsTheCLocale", "C.UTF-8", "Europe/Paris",
                                 utcDate(2026, 1, 1, 17, 0, 0), "18:00", std::nullopt}),
    [](const ::testing::TestParamInfo<LocaleCase>& info) { return info.param.name; });

// Every locale Qt offers: the minute shows, the second never does.
TEST(QLocaleShortTimeEveryLocaleTest, ShowsTheMinuteButNeverTheSecond) {
    const QTimeZone utc = QTimeZone::utc();
    // 13:27:00 and 13:27:59 must read the same and 13:28:00 differently, which catches both a
    // shown second and a minute rounded up.
    const Date minute = utcDate(2026, 5, 4, 13, 27, 0);
    const Date lateInTheMinute = utcDate(2026, 5, 4, 13, 27, 59);
    const Date nextMinute = utcDate(2026, 5, 4, 13, 28, 0);
    const auto locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // Keeps an empty locale list from letting the loop pass without checking anything.
    ASSERT_GT(locales.size(), 100);
    for (const QLocale& locale : locales) {
        const QLocaleShortTime shortTime{locale, utc};
        const std::string name = locale.name().toStdString();
        EXPECT_EQ(shortTime.shortTime(lateInTheMinute), shortTime.shortTime(minute)) << name;
        EXPECT_NE(shortTime.shortTime(nextMinute), shortTime.shortTime(minute)) << name;
        // Any letter s fails here, quoted or not, so the derived pattern carries no literal s
        // either.
        EXPECT_FALSE(shortTimePattern(locale).contains(u's')) << name;
    }
}

// Seconds come out of any pattern with what joins them to the rest, and nothing else does.
struct PatternCase {
    // A raw Qt time pattern and the pattern expected once seconds are taken out.
    const char* name;
    const char* pattern;
    const char* expected;
};

TARNEL_PRINTS_CASE_NAME(PatternCase)

class QLocaleShortTimePatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(QLocaleShortTimePatternTest, SecondsAreTakenOutWithTheirSeparator) {
    EXPECT_EQ(withoutSeconds(QString::fromUtf8(GetParam().pattern)),
              QString::fromUtf8(GetParam().expected));
}

// Dots and a trailing zzz go along with the seconds, and so does a quoted unit word that follows
// ss. A quoted 's', and a doubled quote inside quotes, are literal text and stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Patterns, QLocaleShortTimePatternTest,
    ::testing::Values(PatternCase{"CLocale", "HH:mm:ss", "HH:mm"},
                      PatternCase{"TwelveHour", "h:mm:ss AP", "h:mm AP"},
                      PatternCase{"DotsAndMilliseconds", "HH.mm.ss.zzz", "HH.mm"},
                      PatternCase{"WordsAfter", "H:mm:ss 'Uhr'", "H:mm 'Uhr'"},
                      PatternCase{"WordedUnits", "HH 'h' mm 'min' ss 's'", "HH 'h' mm 'min'"},
                      PatternCase{"SecondsFirst", "ss 'sec' HH:mm", "HH:mm"},
                      PatternCase{"QuotedLetterS", "'s' HH:mm", "'s' HH:mm"},
                      PatternCase{"QuoteInsideWords", "HH:mm 'o''s'", "HH:mm 'o''s'"},
                      PatternCase{"NoSeconds", "AP h:mm", "AP h:mm"}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return info.param.name; });

} // namespace
} // namespace tarnel
