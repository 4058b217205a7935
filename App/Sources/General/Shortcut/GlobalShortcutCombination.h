// One key combination of the global shortcut in the stored entry's own terms: a virtual key code of
// the designed keyboard (0 to 127) and a modifier mask in the Carbon form.
#pragma once

#include <cstdint>
#include <optional>

namespace tarnel {

// The Carbon modifier bits, as the stored entry adds them together.
namespace CarbonModifier {
inline constexpr std::uint32_t command = 256;
inline constexpr std::uint32_t shift = 512;
inline constexpr std::uint32_t option = 2048;
inline constexpr std::uint32_t control = 4096;
inline constexpr std::uint32_t function = 131072;
inline constexpr std::uint32_t all = command | shift | option | control | function;
} // namespace CarbonModifier

// The W key of the ANSI layout: the initial key when the layout has no key typing "w".
inline constexpr int kAnsiWKeyCode = 13;
inline constexpr int kMaxVirtualKeyCode = 127;
// Control, Option and Command: 6400.
inline constexpr std::uint32_t kInitialShortcutModifiers =
    CarbonModifier::control | CarbonModifier::option | CarbonModifier::command;

struct ShortcutCombination {
    int carbonKeyCode = kAnsiWKeyCode;
    std::uint32_t carbonModifiers = kInitialShortcutModifiers;

    // The first launch's combination: the key typing "w" in the current layout, else the ANSI W.
    static ShortcutCombination initial(std::optional<int> keyTypingW) {
        return {keyTypingW.value_or(kAnsiWKeyCode), kInitialShortcutModifiers};
    }
    bool has(std::uint32_t modifier) const { return (carbonModifiers & modifier) != 0; }

    friend bool operator==(const ShortcutCombination&, const ShortcutCombination&) = default;
};

} // namespace tarnel
