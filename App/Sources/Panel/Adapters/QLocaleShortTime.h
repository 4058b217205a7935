// The locale's short time of day through Qt: the system locale and the local time zone in the
// application, a given locale and zone where a fixed text is wanted.
#pragma once

#include "Panel/Views/ShortTimeFormatting.h"

#include <QLocale>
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
};

// The system locale's language code ("en", "fr"); absent for the C locale, which has none.
std::optional<std::string> systemLanguageCode();
std::optional<std::string> languageCode(const QLocale& locale);

} // namespace tarnel
