/*
 * Formats a time of day in a given time zone, using a locale's short time pattern with its seconds
 * stripped out. The pattern is split into pieces: letter runs, quoted stretches and single other
 * characters. Each seconds or fraction piece is dropped together with the literals that join it to
 * its neighbour, and the rest is joined again and trimmed. The constructor computes the stripped
 * pattern once, and every shortTime call reuses it. A locale's language is also mapped to its
 * code, or to none for C and AnyLanguage.
 */
#include "Panel/Adapters/QLocaleShortTime.h"

#include <QDateTime>
#include <cmath>
#include <vector>

namespace tarnel {

namespace {

constexpr double kMillisecondsPerSecond = 1000;

// One piece of a QTime format pattern: a field (a run of one letter), or literal text (a quoted
// stretch or a character of punctuation or space).
struct PatternPiece {
    enum class Kind { field, seconds, plain, quoted };
    Kind kind;
    QString text;
    bool isLiteral() const { return kind == Kind::plain || kind == Kind::quoted; }
};

// Returns the index just past the closing quote of the stretch opening at `at`, or the pattern's
// end if it never closes. In a'b''c'd with at 1, the doubled quote at 3 is skipped and 7 is
// returned.
qsizetype quotedEnd(const QString& pattern, qsizetype at) {
    ++at; // the opening quote
    while (at < pattern.size()) {
        if (pattern[at] != u'\'') {
            ++at;
        } else if (at + 1 < pattern.size() && pattern[at + 1] == u'\'') {
            at += 2; // a quote written twice stands for itself
        } else {
            return at + 1;
        }
    }
    return at;
}

// Each letter run becomes one piece, so hh:mm:ss gives hh, :, mm, :, ss. Runs of s or z are marked
// as seconds, and every other non-letter character is a piece of its own.
std::vector<PatternPiece> piecesOf(const QString& pattern) {
    std::vector<PatternPiece> pieces;
    qsizetype at = 0;
    while (at < pattern.size()) {
        const QChar c = pattern[at];
        qsizetype end = at + 1;
        PatternPiece::Kind kind = PatternPiece::Kind::plain;
        if (c == u'\'') {
            end = quotedEnd(pattern, at);
            kind = PatternPiece::Kind::quoted;
        } else if (c.isLetter()) {
            while (end < pattern.size() && pattern[end] == c) {
                ++end;
            }
            const bool seconds = c == u's' || c == u'z';
            kind = seconds ? PatternPiece::Kind::seconds : PatternPiece::Kind::field;
        }
        pieces.push_back({kind, pattern.mid(at, end - at)});
        at = end;
    }
    return pieces;
}

// The range of pieces that goes with the seconds piece at `index`.
std::pair<std::size_t, std::size_t> secondsRange(const std::vector<PatternPiece>& pieces,
                                                 std::size_t index) {
    // Walks back over the literals before the seconds piece. For hh, :, mm, :, ss at index 4, it
    // stops at mm with first 3, so the range is {3, 5} and ":ss" goes.
    std::size_t first = index;
    bool wordedBefore = false;
    while (first > 0 && pieces[first - 1].isLiteral()) {
        wordedBefore = wordedBefore || pieces[first - 1].kind == PatternPiece::Kind::quoted;
        --first;
    }
    // With quoted words before, as in mm 'min' ss 's', the literals after the seconds go instead
    // (ss, space, 's'), because the words belong to the field before them. The same holds when the
    // seconds come first.
    if (first > 0 && !wordedBefore) {
        return {first, index + 1};
    }
    std::size_t last = index + 1;
    while (last < pieces.size() && pieces[last].isLiteral()) {
        ++last;
    }
    return {index, last};
}

} // namespace

QString withoutSeconds(const QString& pattern) {
    std::vector<PatternPiece> pieces = piecesOf(pattern);
    // After an erase, index restarts at first, the first piece not yet checked. So hh:mm:ss.zzz
    // loses ":ss" and then ".zzz".
    for (std::size_t index = 0; index < pieces.size();) {
        if (pieces[index].kind != PatternPiece::Kind::seconds) {
            ++index;
            continue;
        }
        const auto [first, last] = secondsRange(pieces, index);
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(first),
                     pieces.begin() + static_cast<std::ptrdiff_t>(last));
        index = first;
    }
    QString result;
    for (const PatternPiece& piece : pieces) {
        result += piece.text;
    }
    // Trimming takes off a space a removal can leave at an end, as mm 'min' ss 's' becomes "mm
    // 'min' " before it.
    return result.trimmed();
}

QString shortTimePattern(const QLocale& locale) {
    return withoutSeconds(locale.timeFormat(QLocale::ShortFormat));
}

QLocaleShortTime::QLocaleShortTime()
    : QLocaleShortTime(QLocale::system(), QTimeZone::systemTimeZone()) {}

QLocaleShortTime::QLocaleShortTime(QLocale locale, QTimeZone zone)
    : locale_(std::move(locale)), zone_(std::move(zone)), pattern_(shortTimePattern(locale_)) {}

std::string QLocaleShortTime::shortTime(Date date) const {
    // Floored rather than truncated toward zero by the cast, so a time before the epoch stays in
    // its own millisecond. A NaN or infinite result is caught before the cast and gives an empty
    // text.
    const double milliseconds = std::floor(unixSeconds(date) * kMillisecondsPerSecond);
    if (!std::isfinite(milliseconds)) {
        return {};
    }
    const QDateTime local =
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(milliseconds), zone_);
    // Only the time of day in zone_ is formatted, so no date ever appears.
    return locale_.toString(local.time(), pattern_).toStdString();
}

std::optional<std::string> languageCode(const QLocale& locale) {
    // C and AnyLanguage name no language, so they give no code.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage) {
        return std::nullopt;
    }
    return QLocale::languageToCode(locale.language()).toStdString();
}

std::optional<std::string> systemLanguageCode() {
    return languageCode(QLocale::system());
}

} // namespace tarnel
