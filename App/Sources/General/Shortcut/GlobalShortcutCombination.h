// One key combination of the global shortcut in the stored entry's own terms: a key code from 0 to
// 127 (GlobalShortcutKeyTable turns it into an X key code) and the entry's modifier bits.
#pragma once

#include <cstdint>
#include <optional>

namespace tarnel {

// The stored entry's modifier bits, added together; X's own modifier masks differ by keyboard and
// are looked up when the combination is grabbed.
namespace ShortcutModifier {
inline constexpr std::uint32_t super = 256;
inline constexpr std::uint32_t shift = 512;
inline constexpr std::uint32_t alt = 2048;
inline constexpr std::uint32_t control = 4096;
inline constexpr std::uint32_t function = 131072;
inline constexpr std::uint32_t all = super | shift | alt | control | function;
} // namespace ShortcutModifier

// The W key of the ANSI layout: the initial key when the layout has no key typing "w".
inline constexpr int kAnsiWKeyCode = 13;
inline constexpr int kMaxVirtualKeyCode = 127;
// Ctrl, Alt and Super: 6400.
inline constexpr std::uint32_t kInitialShortcutModifiers =
    ShortcutModifier::control | ShortcutModifier::alt | ShortcutModifier::super;

struct ShortcutCombination {
    int keyCode = kAnsiWKeyCode;
    std::uint32_t modifiers = kInitialShortcutModifiers;

    // The first launch's combination: the key typing "w" in the current layout, else the ANSI W.
    static ShortcutCombination initial(std::optional<int> keyTypingW) {
        return {keyTypingW.value_or(kAnsiWKeyCode), kInitialShortcutModifiers};
    }
    bool has(std::uint32_t modifier) const { return (modifiers & modifier) != 0; }

    friend bool operator==(const ShortcutCombination&, const ShortcutCombination&) = default;
};

} // namespace tarnel
