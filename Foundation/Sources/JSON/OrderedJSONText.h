// The byte-level rules that the JSON parser and printer share: which UTF-8 sequences are
// well-formed and which texts are numbers. Kept apart so both sides agree on them exactly.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarnel::json_text {

// The length of the well-formed UTF-8 sequence that starts at `index` (1 for ASCII), or 0 when the
// bytes there are malformed: a stray continuation byte, an overlong form, an encoded surrogate, a
// code point above U+10FFFF or a sequence cut short by the end of `bytes` or by a foreign byte.
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t index);

// Whether every byte of `bytes` belongs to a well-formed sequence: text that the printer writes
// as it is, and the parser reads back the same.
bool isUTF8(std::string_view bytes);

// Whether the sequence starting at `index` is a proper prefix of a well-formed one that the end
// of `bytes` cuts short.
bool isTruncatedUTF8(std::string_view bytes, std::size_t index);

// A byte that can belong to a number run: a digit or one of + - . e E.
constexpr bool isNumberByte(char byte) {
    return (byte >= '0' && byte <= '9') || byte == '+' || byte == '-' || byte == '.' ||
           byte == 'e' || byte == 'E';
}

// Whether `text` reads in full as a decimal floating-point number: an optional sign, digits with
// an optional point and optional further digits (or a point and at least one digit), then an
// optional exponent with an optional sign and at least one digit. Leading plus signs, leading
// zeros, ".5" and "5." are all numbers.
bool isNumberText(std::string_view text);

} // namespace tarnel::json_text
