// The one fixed translation between the stored entry's virtual key codes and X key codes. X key
// codes are those of the evdev keycodes that every current X server and Xwayland use (the kernel's
// input code plus 8), so a stored combination names the same physical key on every machine.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace tarnel {

struct ShortcutKeyPair {
    int entryKeyCode;
    std::uint8_t xKeyCode;
};

class GlobalShortcutKeyTable {
public:
    // Modifier keys, the keypad's Clear (NumLock here) and Function have no entry: none of them
    // can be the key of a combination.
    static std::span<const ShortcutKeyPair> pairs();
    static std::optional<std::uint8_t> xKeyCode(int keyCode);
    static std::optional<int> entryKeyCode(std::uint8_t xKeyCode);
};

} // namespace tarnel
