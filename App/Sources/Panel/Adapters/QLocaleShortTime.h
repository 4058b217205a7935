// The locale's short time of day through Qt: the system locale and the local time zone in the
// application, a given locale and zone where a fixed text is wanted. Hours and minutes only: a
// locale whose short format carries seconds (Qt's C locale, under LANG=C.UTF-8) loses them.
#pragma once

#include "Panel/Views/ShortTimeFormatting.h"

#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>
#include <string>

namespace tarnel {

class QLocaleShortTime final : public ShortTimeFormatting {
public:
    // The system's locale and time zone, read once here.
    QLocaleShortTime();
    QLocaleShortTime(QLocale locale, QTimeZone zone);

    std::string shortTime(Date date) const override;

private:
    QLocale locale_;
    QTimeZone zone_;
    QString pattern_;
};

// The locale's short time format (a QLocale/QTime format pattern) without seconds.
QString shortTimePattern(const QLocale& locale);
// The pattern with its seconds and fractions of a second taken out, each with the separator that
// joins it to the field before it (or, where that is worded text, the words after it).
QString withoutSeconds(const QString& pattern);

// The system locale's language code ("en", "fr"); absent for the C locale, which has none.
std::optional<std::string> systemLanguageCode();
std::optional<std::string> languageCode(const QLocale& locale);

} // namespace tarnel
