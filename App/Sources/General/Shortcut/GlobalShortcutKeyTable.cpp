#include "General/Shortcut/GlobalShortcutKeyTable.h"

#include <algorithm>
#include <array>

namespace tarnel {
namespace {

// The kernel's input codes sit 8 below the X key codes of the evdev keycodes.
constexpr int kEvdevOffset = 8;

constexpr ShortcutKeyPair pair(int entryKeyCode, int evdev) {
    return {entryKeyCode, static_cast<std::uint8_t>(evdev + kEvdevOffset)};
}

// Left column: the stored entry's key code; right column: the kernel's key code.
constexpr std::array kPairs{
    pair(0x00, 30),  // A
    pair(0x01, 31),  // S
    pair(0x02, 32),  // D
    pair(0x03, 33),  // F
    pair(0x04, 35),  // H
    pair(0x05, 34),  // G
    pair(0x06, 44),  // Z
    pair(0x07, 45),  // X
    pair(0x08, 46),  // C
    pair(0x09, 47),  // V
    pair(0x0A, 86),  // ISO section: the extra key beside the left Shift
    pair(0x0B, 48),  // B
    pair(0x0C, 16),  // Q
    pair(0x0D, 17),  // W
    pair(0x0E, 18),  // E
    pair(0x0F, 19),  // R
    pair(0x10, 21),  // Y
    pair(0x11, 20),  // T
    pair(0x12, 2),   // 1
    pair(0x13, 3),   // 2
    pair(0x14, 4),   // 3
    pair(0x15, 5),   // 4
    pair(0x16, 7),   // 6
    pair(0x17, 6),   // 5
    pair(0x18, 13),  // =
    pair(0x19, 10),  // 9
    pair(0x1A, 8),   // 7
    pair(0x1B, 12),  // -
    pair(0x1C, 9),   // 8
    pair(0x1D, 11),  // 0
    pair(0x1E, 27),  // ]
    pair(0x1F, 24),  // O
    pair(0x20, 22),  // U
    pair(0x21, 26),  // [
    pair(0x22, 23),  // I
    pair(0x23, 25),  // P
    pair(0x24, 28),  // Return
    pair(0x25, 38),  // L
    pair(0x26, 36),  // J
    pair(0x27, 40),  // '
    pair(0x28, 37),  // K
    pair(0x29, 39),  // ;
    pair(0x2A, 43),  // backslash
    pair(0x2B, 51),  // ,
    pair(0x2C, 53),  // /
    pair(0x2D, 49),  // N
    pair(0x2E, 50),  // M
    pair(0x2F, 52),  // .
    pair(0x30, 15),  // Tab
    pair(0x31, 57),  // Space
    pair(0x32, 41),  // `
    pair(0x33, 14),  // Delete (backspace)
    pair(0x35, 1),   // Escape
    pair(0x40, 187), // F17
    pair(0x41, 83),  // keypad .
    pair(0x43, 55),  // keypad *
    pair(0x45, 78),  // keypad +
    pair(0x48, 115), // volume up
    pair(0x49, 114), // volume down
    pair(0x4A, 113), // mute
    pair(0x4B, 98),  // keypad /
    pair(0x4C, 96),  // keypad Enter
    pair(0x4E, 74),  // keypad -
    pair(0x4F, 188), // F18
    pair(0x50, 189), // F19
    pair(0x51, 117), // keypad =
    pair(0x52, 82),  // keypad 0
    pair(0x53, 79),  // keypad 1
    pair(0x54, 80),  // keypad 2
    pair(0x55, 81),  // keypad 3
    pair(0x56, 75),  // keypad 4
    pair(0x57, 76),  // keypad 5
    pair(0x58, 77),  // keypad 6
    pair(0x59, 71),  // keypad 7
    pair(0x5A, 190), // F20
    pair(0x5B, 72),  // keypad 8
    pair(0x5C, 73),  // keypad 9
    pair(0x5D, 124), // JIS yen
    pair(0x5E, 89),  // JIS underscore (ro)
    pair(0x5F, 95),  // JIS keypad comma
    pair(0x60, 63),  // F5
    pair(0x61, 64),  // F6
    pair(0x62, 65),  // F7
    pair(0x63, 61),  // F3
    pair(0x64, 66),  // F8
    pair(0x65, 67),  // F9
    pair(0x66, 123), // JIS eisu (hanja)
    pair(0x67, 87),  // F11
    pair(0x68, 122), // JIS kana (hangeul)
    pair(0x69, 183), // F13
    pair(0x6A, 186), // F16
    pair(0x6B, 184), // F14
    pair(0x6D, 68),  // F10
    pair(0x6E, 127), // context menu
    pair(0x6F, 88),  // F12
    pair(0x71, 185), // F15
    pair(0x72, 110), // Help, where PC keyboards have Insert
    pair(0x73, 102), // Home
    pair(0x74, 104), // Page Up
    pair(0x75, 111), // forward Delete
    pair(0x76, 62),  // F4
    pair(0x77, 107), // End
    pair(0x78, 60),  // F2
    pair(0x79, 109), // Page Down
    pair(0x7A, 59),  // F1
    pair(0x7B, 105), // Left
    pair(0x7C, 106), // Right
    pair(0x7D, 108), // Down
    pair(0x7E, 103), // Up
};

} // namespace

std::span<const ShortcutKeyPair> GlobalShortcutKeyTable::pairs() {
    return kPairs;
}

std::optional<std::uint8_t> GlobalShortcutKeyTable::xKeyCode(int keyCode) {
    const auto* found = std::ranges::find(kPairs, keyCode, &ShortcutKeyPair::entryKeyCode);
    if (found == kPairs.end()) {
        return std::nullopt;
    }
    return found->xKeyCode;
}

std::optional<int> GlobalShortcutKeyTable::entryKeyCode(std::uint8_t xKeyCode) {
    const auto* found = std::ranges::find(kPairs, xKeyCode, &ShortcutKeyPair::xKeyCode);
    if (found == kPairs.end()) {
        return std::nullopt;
    }
    return found->entryKeyCode;
}

} // namespace tarnel
