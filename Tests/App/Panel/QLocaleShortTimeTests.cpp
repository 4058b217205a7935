#include "CaseName.h"
#include "Panel/Adapters/QLocaleShortTime.h"
#include "TestDates.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tarnel {
namespace {

using testing::utcDate;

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
    const QTimeZone zone{QByteArray{c.zone}};
    ASSERT_TRUE(zone.isValid()) << "Qt finds no time zone " << c.zone;
    const QLocaleShortTime shortTime{QLocale{QString::fromLatin1(c.locale)}, zone};
    EXPECT_EQ(shortTime.shortTime(c.date), c.shown);
    EXPECT_EQ(languageCode(QLocale{QString::fromLatin1(c.locale)}), c.language);
}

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
                      LocaleCase{"CLocaleHasNoLanguage", "C", "UTC", utcDate(2026, 1, 1, 7, 4),
                                 "07:04:00", std::nullopt}),
    [](const ::testing::TestParamInfo<LocaleCase>& info) { return info.param.name; });

} // namespace
} // namespace tarnel
