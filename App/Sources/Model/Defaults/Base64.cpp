/*
 * Converts between bytes and standard padded base64 text. Encoding packs up to three bytes into a
 * 24-bit group and emits four alphabet characters, using '=' for positions past the input.
 * Decoding is strict and returns nothing on any fault: a length that is not a multiple of four, a
 * character outside the alphabet, misplaced padding, or nonzero bits left over below the last
 * byte. Both directions give empty output for empty input.
 */
#include "Model/Defaults/Base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace tarnel {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotInAlphabet = -1;
constexpr std::size_t kGroupChars = 4;
constexpr std::size_t kGroupBytes = 3;

// Maps each byte value to its index in the alphabet, or kNotInAlphabet. The table is built at
// compile time, so '=' and white space look up as invalid.
constexpr std::array<int, 256> decodingTable() {
    std::array<int, 256> table{};
    table.fill(kNotInAlphabet);
    for (std::size_t index = 0; index < kAlphabet.size(); ++index) {
        table[static_cast<unsigned char>(kAlphabet[index])] = static_cast<int>(index);
    }
    return table;
}

constexpr auto kDecoding = decodingTable();

} // namespace

std::string base64Encoded(std::string_view bytes) {
    std::string text;
    // Four characters for each started group of three bytes. For example, 4 bytes give (4 + 2) / 3
    // * 4 = 8 characters.
    text.reserve((bytes.size() + kGroupBytes - 1) / kGroupBytes * kGroupChars);
    for (std::size_t at = 0; at < bytes.size(); at += kGroupBytes) {
        // Only the final group can be short. For 5 bytes, the second group has count 2.
        const std::size_t count = std::min(kGroupBytes, bytes.size() - at);
        std::uint32_t group = 0;
        for (std::size_t index = 0; index < kGroupBytes; ++index) {
            group <<= 8;
            if (index < count) {
                group |= static_cast<unsigned char>(bytes[at + index]);
            }
        }
        for (std::size_t index = 0; index < kGroupChars; ++index) {
            const auto sextet = (group >> (18 - 6 * index)) & 0x3F;
            // A group with count bytes yields count + 1 real characters. For example, one byte 'M'
            // gives two letters and "==".
            text.push_back(index <= count ? kAlphabet[sextet] : '=');
        }
    }
    return text;
}

std::optional<std::string> base64Decoded(std::string_view text) {
    if (text.size() % kGroupChars != 0) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(text.size() / kGroupChars * kGroupBytes);
    for (std::size_t at = 0; at < text.size(); at += kGroupChars) {
        const bool last = at + kGroupChars == text.size();
        std::size_t padding = 0;
        std::uint32_t group = 0;
        for (std::size_t index = 0; index < kGroupChars; ++index) {
            const char character = text[at + index];
            group <<= 6;
            // '=' is accepted only in the third or fourth place of the final group. Anywhere else
            // it falls through to the table lookup and is rejected.
            if (character == '=' && last && index >= 2) {
                ++padding;
                continue;
            }
            const int value = kDecoding[static_cast<unsigned char>(character)];
            // A real character after a '=' (as in "AB=C") is rejected.
            if (value == kNotInAlphabet || padding > 0) {
                return std::nullopt;
            }
            group |= static_cast<std::uint32_t>(value);
        }
        // Bits below the last byte must be zero: otherwise two texts would name the same bytes.
        const std::uint32_t unusedBits = (group >> 0) & ((1u << (8 * padding)) - 1);
        if (unusedBits != 0) {
            return std::nullopt;
        }
        // Padding 1 drops the third byte and padding 2 drops the last two. For example, "QQ=="
        // decodes to the single byte 0x41.
        for (std::size_t index = 0; index < kGroupBytes - padding; ++index) {
            bytes.push_back(static_cast<char>((group >> (16 - 8 * index)) & 0xFF));
        }
    }
    return bytes;
}

} // namespace tarnel
