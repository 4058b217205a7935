#include "Panel/Adapters/QLocaleShortTime.h"

#include <QDateTime>
#include <cmath>

namespace tarnel {

namespace {
constexpr double kMillisecondsPerSecond = 1000;
}

QLocaleShortTime::QLocaleShortTime()
    : QLocaleShortTime(QLocale::system(), QTimeZone::systemTimeZone()) {}

QLocaleShortTime::QLocaleShortTime(QLocale locale, QTimeZone zone)
    : locale_(std::move(locale)), zone_(std::move(zone)) {}

std::string QLocaleShortTime::shortTime(Date date) const {
    const double milliseconds = std::floor(unixSeconds(date) * kMillisecondsPerSecond);
    if (!std::isfinite(milliseconds)) {
        return {};
    }
    const QDateTime local =
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(milliseconds), zone_);
    return locale_.toString(local.time(), QLocale::ShortFormat).toStdString();
}

std::optional<std::string> languageCode(const QLocale& locale) {
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) {
        return std::nullopt;
    }
    return QLocale::languageToCode(locale.language()).toStdString();
}

std::optional<std::string> systemLanguageCode() {
    return languageCode(QLocale::system());
}

} // namespace tarnel
