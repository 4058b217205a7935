/*
 * Provides the byte-level checks shared by the parser and the printer: UTF-8 sequence validation
 * and the grammar of number text. A lead byte's shape gives the length of its sequence and the
 * allowed range of its second byte. matchingBytes counts how far the bytes fit that shape. The
 * public checks read that count as well-formed, malformed, or cut off by the end of the buffer.
 */
#include "JSON/OrderedJSONText.h"

#include <cstdint>

namespace tarnel::json_text {
namespace {

struct ByteRange {
    std::uint8_t low;
    std::uint8_t high;
    bool contains(std::uint8_t byte) const { return byte >= low && byte <= high; }
};

constexpr ByteRange kContinuation{0x80, 0xBF};

// The range allowed for the byte after each lead byte; the narrower ones exclude overlong forms,
// UTF-16 surrogates (ED A0..BF) and code points beyond U+10FFFF.
struct SequenceShape {
    std::size_t length = 0;
    ByteRange second{0, 0};
};

// The lead bytes C0, C1 and F5 to FF, and stray continuation bytes, get length 0, which marks them
// malformed. For ASCII the length is 1, so the second-byte range is never consulted.
SequenceShape shapeOf(std::uint8_t lead) {
    if (lead < 0x80) {
        return {1, kContinuation};
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return {2, kContinuation};
    }
    if (lead == 0xE0) {
        return {3, {0xA0, 0xBF}};
    }
    if (lead == 0xED) {
        return {3, {0x80, 0x9F}};
    }
    if (lead >= 0xE1 && lead <= 0xEF) {
        return {3, kContinuation};
    }
    if (lead == 0xF0) {
        return {4, {0x90, 0xBF}};
    }
    if (lead >= 0xF1 && lead <= 0xF3) {
        return {4, kContinuation};
    }
    if (lead == 0xF4) {
        return {4, {0x80, 0x8F}};
    }
    return {};
}

// How many bytes after `index` fit the shape of the sequence starting there, up to its length.
std::size_t matchingBytes(std::string_view bytes, std::size_t index, SequenceShape shape) {
    // The count includes the lead byte, so the result is at least 1; only the second byte uses the
    // narrower range.
    std::size_t matched = 1;
    while (matched < shape.length && index + matched < bytes.size()) {
        const auto byte = static_cast<std::uint8_t>(bytes[index + matched]);
        const ByteRange allowed = matched == 1 ? shape.second : kContinuation;
        if (!allowed.contains(byte)) {
            break;
        }
        ++matched;
    }
    return matched;
}

std::size_t countDigits(std::string_view text, std::size_t& index) {
    const std::size_t start = index;
    while (index < text.size() && text[index] >= '0' && text[index] <= '9') {
        ++index;
    }
    return index - start;
}

bool skipSign(std::string_view text, std::size_t& index) {
    if (index < text.size() && (text[index] == '+' || text[index] == '-')) {
        ++index;
        return true;
    }
    return false;
}

} // namespace

std::size_t utf8SequenceLength(std::string_view bytes, std::size_t index) {
    if (index >= bytes.size()) {
        return 0;
    }
    const SequenceShape shape = shapeOf(static_cast<std::uint8_t>(bytes[index]));
    if (shape.length == 0) {
        return 0;
    }
    // Returns 0 both for a bad byte and for a sequence cut short, such as E2 82 at the end of the
    // buffer.
    return matchingBytes(bytes, index, shape) == shape.length ? shape.length : 0;
}

// Empty text counts as UTF-8.
bool isUTF8(std::string_view bytes) {
    for (std::size_t index = 0; index < bytes.size();) {
        const std::size_t length = utf8SequenceLength(bytes, index);
        if (length == 0) {
            return false;
        }
        index += length;
    }
    return true;
}

bool isTruncatedUTF8(std::string_view bytes, std::size_t index) {
    if (index >= bytes.size()) {
        return false;
    }
    const SequenceShape shape = shapeOf(static_cast<std::uint8_t>(bytes[index]));
    if (shape.length < 2) {
        return false;
    }
    const std::size_t matched = matchingBytes(bytes, index, shape);
    // True only when every byte present fits and the buffer ends first: E2 82 at the end is
    // truncated, while E2 41 is malformed instead.
    return matched < shape.length && index + matched == bytes.size();
}

// Accepts an optional sign, then digits with an optional dot that needs digits on at least one
// side, then an optional e or E with an optional sign and at least one digit. The whole text must
// be consumed: "-0.5e-3" passes, while "", ".", "1e" and "1x" fail.
bool isNumberText(std::string_view text) {
    std::size_t index = 0;
    skipSign(text, index);
    const std::size_t integerDigits = countDigits(text, index);
    if (index < text.size() && text[index] == '.') {
        ++index;
        const std::size_t fractionDigits = countDigits(text, index);
        if (integerDigits == 0 && fractionDigits == 0) {
            return false;
        }
    } else if (integerDigits == 0) {
        return false;
    }
    if (index < text.size() && (text[index] == 'e' || text[index] == 'E')) {
        ++index;
        skipSign(text, index);
        if (countDigits(text, index) == 0) {
            return false;
        }
    }
    return index == text.size();
}

} // namespace tarnel::json_text
