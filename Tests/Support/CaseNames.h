// Turns a case's own text into a stable, readable GoogleTest name (letters, digits and '_'), so
// that a table case is named by its content in the ctest listing and in --rerun-failed.
#pragma once

#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <utility>

namespace tarnel::test {

inline std::string caseName(std::string_view text) {
    // Each listed byte becomes its word; '_' maps to itself, so underscores stay as they are.
    static constexpr std::array<std::pair<char, std::string_view>, 22> kSpelled{{
        {'[', "Open"},  {']', "Close"}, {'{', "Brace"},    {'}', "EndBrace"},   {'"', "Quote"},
        {',', "Comma"}, {':', "Colon"}, {' ', "Space"},    {'\\', "Backslash"}, {'.', "Dot"},
        {'-', "Minus"}, {'+', "Plus"},  {'\t', "Tab"},     {'\n', "LF"},        {'\r', "CR"},
        {'/', "Slash"}, {'(', "Paren"}, {')', "EndParen"}, {'\f', "FF"},        {'\v', "VT"},
        {'_', "_"},     {'\0', "NUL"},
    }};
    // An empty case still gets a name.
    if (text.empty()) {
        return "Empty";
    }
    std::string name;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Only ASCII letters and digits pass through; the unsigned compare keeps bytes above 0x7F
        // out of these ranges.
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')) {
            name.push_back(c);
            continue;
        }
        bool spelled = false;
        for (const auto& [symbol, word] : kSpelled) {
            if (symbol == c) {
                name.append(word);
                spelled = true;
                break;
            }
        }
        if (!spelled) {
            // Any other byte becomes 'x' and two uppercase hex digits, e.g. '#' (0x23) gives "x23"
            // and the byte 0xE9 gives "xE9".
            static constexpr std::string_view kHex = "0123456789ABCDEF";
            name.append("x");
            name.push_back(kHex[u >> 4]);
            name.push_back(kHex[u & 0xF]);
        }
    }
    return name;
}

inline std::string caseName(double value) {
    std::array<char, 32> text{};
    // to_chars writes the shortest text that reads back as the same double, so 0.5 gives "0.5" and
    // the name "0Dot5", and -1 gives "Minus1".
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return caseName(std::string_view(text.data(), result.ptr));
}

} // namespace tarnel::test
