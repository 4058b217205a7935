// The keyboard layout as xkbcommon describes it: which key types a character with no modifier held
// and what a key's cap shows. Made from the X server's current keymap, or from XKB names in tests.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct xkb_keymap;
struct xkb_state;

namespace tarnel {

class GlobalShortcutXkbLayout {
public:
    // Adopts one reference to `keymap`. `currentLayout` is the keymap's active layout (group);
    // when that layout cannot type the Latin letters, the first one that can is used: the key a
    // combination names is the one that types its letter in an ASCII-capable layout.
    GlobalShortcutXkbLayout(xkb_keymap* keymap, std::uint32_t currentLayout);
    // Rules "evdev", model "pc105" and the given layouts, from the system's XKB data; absent when
    // they do not compile.
    static std::optional<GlobalShortcutXkbLayout> fromNames(const std::string& layouts,
                                                            std::uint32_t currentLayout = 0);
    static std::optional<GlobalShortcutXkbLayout> fromKeymapText(const std::string& text);

    // The lowest virtual key code whose key types `character` (compared lower-cased) with no
    // modifier; absent when no key does. Keys that only start a dead-key sequence never match.
    std::optional<int> inCurrentLayout(char32_t character) const;
    // What the key shows, upper-cased ("W", "É"), or the key's name ("Space", "F5").
    std::string keyLabel(int keyCode) const;
    std::uint32_t usedLayout() const { return layout_; }
    // The keysyms of an X key on its first two levels, whatever the layout: how the modifier
    // map's keys are recognised (Alt_L, Super_L, Num_Lock).
    std::vector<std::uint32_t> modifierSymbols(std::uint8_t xKeyCode) const;

private:
    std::uint32_t symbolOf(int keyCode) const;

    std::shared_ptr<xkb_keymap> keymap_;
    std::shared_ptr<xkb_state> state_;
    std::uint32_t layout_ = 0;
};

} // namespace tarnel
