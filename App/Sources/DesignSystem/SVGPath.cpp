/*
 * Reads SVG path data in three stages: it decodes UTF-8 into code points, splits them into command
 * letters and numbers with a one-token push-back, and then interprets the commands in order. The
 * interpreter keeps the current command and point. Each number that arrives repeats the current
 * command, so "L 1 2 3 4" gives two lines. An unknown command stops the reading at its first
 * number and leaves everything appended so far in place.
 */
#include "DesignSystem/SVGPath.h"

#include <charconv>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tarnel::SVGPath {

namespace {

// These count as separators, together with space, comma and the ASCII line and page breaks listed
// in isSeparator.
constexpr char32_t kNextLine = 0x85;
constexpr char32_t kLineSeparator = 0x2028;
constexpr char32_t kParagraphSeparator = 0x2029;
constexpr char32_t kReplacement = 0xFFFD;

// Decodes UTF-8 into code points; a broken sequence becomes one replacement character, which
// reads like any other unknown character.
std::u32string decode(std::string_view text) {
    std::u32string decoded;
    std::size_t index = 0;
    while (index < text.size()) {
        const auto lead = static_cast<unsigned char>(text[index]);
        // The lead byte gives the sequence length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and
        // 11110xxx is 4. Continuation bytes (10xxxxxx) and 11111xxx give 0. For example, 0xE2 >> 4
        // is 0xE, so it starts a 3-byte sequence.
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        if (length == 0 || index + length > text.size()) {
            decoded.push_back(kReplacement);
            ++index;
            continue;
        }
        // The mask keeps the lead's payload bits: 0x7F >> 2 is 0x1F for a 2-byte lead, 0x0F for 3
        // and 0x07 for 4.
        char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int offset = 1; offset < length; ++offset) {
            const auto next = static_cast<unsigned char>(text[index + offset]);
            valid = valid && (next >> 6) == 0x2;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        decoded.push_back(valid ? codePoint : kReplacement);
        // After a bad continuation byte only one byte is skipped, so that byte is read again as a
        // possible lead.
        index += valid ? length : 1;
    }
    return decoded;
}

bool isSeparator(char32_t c) {
    switch (c) {
    case U' ':
    case U',':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case kNextLine:
    case kLineSeparator:
    case kParagraphSeparator:
        return true;
    default:
        return false;
    }
}

bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// Non-ASCII characters other than separators count as letters: as commands they end the reading.
bool isLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c > 0x7F;
}

// The whole text as a number, or 0 when it is not one (a lone sign, an exponent without digits).
double toDouble(const std::string& text) {
    // A leading '+' is stripped because from_chars accepts only '-'; "+-1" then yields 0.
    std::string_view digits = text;
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        if (digits.starts_with('-') || digits.starts_with('+')) {
            return 0;
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Trailing text makes the whole number 0 rather than its prefix, so "1.2e" reads as 0.
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        return 0;
    }
    return value;
}

struct Command {
    char32_t letter;
};
using Token = std::variant<Command, double>;

class Tokens {
public:
    explicit Tokens(std::string_view data) : characters_(decode(data)) {}

    std::optional<Token> next() {
        if (pushedBack_) {
            return std::exchange(pushedBack_, std::nullopt);
        }
        while (index_ < characters_.size() && isSeparator(characters_[index_])) {
            ++index_;
        }
        if (index_ >= characters_.size()) {
            return std::nullopt;
        }
        const char32_t first = characters_[index_++];
        // A lowercase 'e' is never a command; it starts a number, which reads as 0.
        if (isLetter(first) && first != U'e') {
            return Command{first};
        }
        return readNumber(first);
    }

    void pushBack(Token token) { pushedBack_ = token; }

    // When a command appears where a number is wanted, it is consumed, not pushed back, and the
    // read yields 0.
    double number() {
        const auto token = next();
        if (!token || std::holds_alternative<Command>(*token)) {
            return 0;
        }
        return std::get<double>(*token);
    }

    PathPoint point() {
        const double x = number();
        return {x, number()};
    }

private:
    double readNumber(char32_t first) {
        std::string text(1, first > 0x7F ? '?' : static_cast<char>(first));
        // The loop takes digits, one dot, 'e', and a sign only right after 'e'. So "10-5" gives 10
        // and -5, and "-1.5.25" gives -1.5 and .25.
        while (index_ < characters_.size()) {
            const char32_t c = characters_[index_];
            const bool fits = isDigit(c) || (c == U'.' && text.find('.') == std::string::npos) ||
                              c == U'e' || ((c == U'-' || c == U'+') && text.ends_with('e'));
            if (!fits) {
                break;
            }
            text.push_back(static_cast<char>(c));
            ++index_;
        }
        return toDouble(text);
    }

    std::u32string characters_;
    std::size_t index_ = 0;
    std::optional<Token> pushedBack_;
};

} // namespace

void append(std::string_view data, VectorPath& path) {
    Tokens tokens(data);
    // The command starts as M, so numbers before any letter are read as a move.
    char32_t command = U'M';
    PathPoint current{0, 0};
    while (const auto token = tokens.next()) {
        if (const auto* letter = std::get_if<Command>(&*token)) {
            command = letter->letter;
            // A letter only changes the command; Z alone appends a close at once.
            if (command == U'Z') {
                path.push_back({PathElement::Kind::close});
            }
            continue;
        }
        // The number goes back so that the case's reads begin with it.
        tokens.pushBack(*token);
        switch (command) {
        case U'M':
            current = tokens.point();
            path.push_back({PathElement::Kind::move, {current}});
            // Pairs after a move's first point are drawn as lines.
            command = U'L';
            break;
        case U'L':
            current = tokens.point();
            path.push_back({PathElement::Kind::line, {current}});
            break;
        case U'H':
            // H and V replace one coordinate and keep the other from the current point.
            current.x = tokens.number();
            path.push_back({PathElement::Kind::line, {current}});
            break;
        case U'V':
            current.y = tokens.number();
            path.push_back({PathElement::Kind::line, {current}});
            break;
        case U'C': {
            const PathPoint first = tokens.point();
            const PathPoint second = tokens.point();
            current = tokens.point();
            path.push_back({PathElement::Kind::curve, {first, second, current}});
            break;
        }
        default:
            return;
        }
    }
}

} // namespace tarnel::SVGPath
