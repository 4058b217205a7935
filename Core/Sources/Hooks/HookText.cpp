/*
 * Walks the bytes one code point at a time with a strict UTF-8 decoder. Both public checks stop at
 * the first sequence the decoder rejects, so validity and blankness share one definition of
 * well-formed. isBlank also stops at the first decoded code point outside its white-space set.
 */
#include "Hooks/HookText.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tarnel::hooks {
namespace {

// One code point and the number of bytes it took, so the callers' loops advance past the whole
// sequence.
struct Decoded {
    char32_t codePoint;
    std::size_t length;
};

constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateLast = 0xDFFF;

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The code point at `index`, or none when the bytes there are not well-formed UTF-8.
std::optional<Decoded> decode(std::string_view bytes, std::size_t index) {
    // Callers loop only while index < bytes.size(), so the lead byte always exists.
    const auto lead = static_cast<unsigned char>(bytes[index]);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        return Decoded{lead, 1};
    } else if ((lead & 0xE0) == 0xC0) {
        // The lead byte's pattern fixes the length, the payload bits it contributes and the
        // smallest value that length may carry; e.g. C0 80 decodes to 0, below 0x80, and is
        // rejected as overlong.
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text is rejected rather than read past; e.g. a trailing
    // E2 82 needs three bytes and has two.
    if (bytes.size() - index < length) {
        return std::nullopt;
    }
    for (std::size_t offset = 1; offset < length; ++offset) {
        const auto byte = static_cast<unsigned char>(bytes[index + offset]);
        if (!isContinuation(byte)) {
            return std::nullopt;
        }
        value = (value << 6) | (byte & 0x3F);
    }
    const bool surrogate = value >= kSurrogateFirst && value <= kSurrogateLast;
    // F4 90 80 80 passes every byte check but decodes to 0x110000, one past the maximum; ED A0 80
    // decodes to the surrogate 0xD800.
    if (value < smallest || value > kMaxCodePoint || surrogate) {
        return std::nullopt;
    }
    return Decoded{value, length};
}

bool isUnicodeSpace(char32_t c) {
    static constexpr std::array<char32_t, 9> kOthers = {0x20,   0x85,   0xA0,   0x1680, 0x2028,
                                                        0x2029, 0x202F, 0x205F, 0x3000};
    if ((c >= 0x09 && c <= 0x0D) || (c >= 0x2000 && c <= 0x200A)) {
        return true;
    }
    for (const char32_t other : kOthers) {
        if (c == other) {
            return true;
        }
    }
    return false;
}

} // namespace

bool isValidUTF8(std::string_view bytes) {
    for (std::size_t index = 0; index < bytes.size();) {
        const auto decoded = decode(bytes, index);
        if (!decoded) {
            return false;
        }
        index += decoded->length;
    }
    return true;
}

bool isBlank(std::string_view text) {
    for (std::size_t index = 0; index < text.size();) {
        const auto decoded = decode(text, index);
        if (!decoded || !isUnicodeSpace(decoded->codePoint)) {
            return false;
        }
        index += decoded->length;
    }
    return true;
}

} // namespace tarnel::hooks
