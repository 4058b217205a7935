/*
 * Answers the shortcut's layout questions from an xkb keymap: which key types a character, and
 * what label a key shows. The constructor picks a layout that types all 26 Latin letters,
 * preferring the current one, and locks a state to it. Every lookup goes from the entry key code
 * through the key table to an X key code, then reads that state's symbol. Keymaps come either from
 * rule names or from full keymap text, and the object owns the keymap it is given.
 */
#include "General/Shortcut/GlobalShortcutXkbLayout.h"

#include "General/Shortcut/GlobalShortcutCombination.h"
#include "General/Shortcut/GlobalShortcutKeyTable.h"
#include "Texts/Keys.h"

#include <algorithm>
#include <array>
#include <utility>
#include <xkbcommon/xkbcommon.h>

namespace tarnel {
namespace {

constexpr char32_t kFirstPrintable = 0x21;
constexpr char32_t kDelete = 0x7f;
constexpr char32_t kLastControl = 0x9f;
// Room for one keysym's UTF-8 text and its terminating zero.
constexpr std::size_t kUtf8Room = 8;
constexpr std::size_t kKeysymNameRoom = 64;
constexpr int kLatinLetters = 26;

using Context = std::unique_ptr<xkb_context, decltype(&xkb_context_unref)>;

Context newContext() {
    return {xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref};
}

// Names for the keys that type nothing visible; other such keys show their keysym name ("F5").
constexpr std::array<std::pair<xkb_keysym_t, std::string_view>, 17> kKeyNames{{
    {XKB_KEY_space, texts::kSpaceKey},
    {XKB_KEY_Return, texts::kReturnKey},
    {XKB_KEY_KP_Enter, texts::kEnterKey},
    {XKB_KEY_Tab, texts::kTabKey},
    {XKB_KEY_ISO_Left_Tab, texts::kTabKey},
    {XKB_KEY_Escape, texts::kEscapeKey},
    {XKB_KEY_BackSpace, texts::kBackspaceKey},
    {XKB_KEY_Delete, texts::kDeleteKey},
    {XKB_KEY_Insert, texts::kInsertKey},
    {XKB_KEY_Home, texts::kHomeKey},
    {XKB_KEY_End, texts::kEndKey},
    {XKB_KEY_Prior, texts::kPageUpKey},
    {XKB_KEY_Next, texts::kPageDownKey},
    {XKB_KEY_Left, texts::kLeftKey},
    {XKB_KEY_Right, texts::kRightKey},
    {XKB_KEY_Up, texts::kUpKey},
    {XKB_KEY_Down, texts::kDownKey},
}};

bool isPrintable(char32_t character) {
    // Excludes controls and space (below 0x21), DEL, and the range 0x80 to 0x9f. For example,
    // space gives false, so the Space key takes its name from kKeyNames.
    return character >= kFirstPrintable && character != kDelete &&
           (character > kLastControl || character < kDelete);
}

std::string utf8Of(xkb_keysym_t symbol) {
    std::array<char, kUtf8Room> text{};
    // A result of zero or less means no text was written, and the label is then empty.
    if (xkb_keysym_to_utf8(symbol, text.data(), text.size()) <= 0) {
        return {};
    }
    return text.data();
}

std::string nameOf(xkb_keysym_t symbol) {
    for (const auto& [known, name] : kKeyNames) {
        if (known == symbol) {
            return std::string(name);
        }
    }
    std::array<char, kKeysymNameRoom> name{};
    if (xkb_keysym_get_name(symbol, name.data(), name.size()) <= 0) {
        return {};
    }
    return name.data();
}

std::shared_ptr<xkb_state> stateLockedTo(xkb_keymap* keymap, std::uint32_t layout) {
    std::shared_ptr<xkb_state> state(xkb_state_new(keymap), &xkb_state_unref);
    if (state) {
        // Depressed, latched and locked modifiers are all zero, and the locked layout is the one
        // asked for. Lookups therefore read the base level of that layout whatever modifiers the
        // user holds.
        xkb_state_update_mask(state.get(), 0, 0, 0, 0, 0, layout);
    }
    return state;
}

bool typesLatinLetters(xkb_keymap* keymap, std::uint32_t layout) {
    const auto state = stateLockedTo(keymap, layout);
    if (!state) {
        return false;
    }
    std::array<bool, kLatinLetters> found{};
    // Only the key table's keys are checked, the same keys a combination can use. The layout
    // passes when their base symbols include each of a to z.
    for (const auto& pair : GlobalShortcutKeyTable::pairs()) {
        const char32_t typed =
            xkb_keysym_to_utf32(xkb_state_key_get_one_sym(state.get(), pair.xKeyCode));
        if (typed >= U'a' && typed <= U'z') {
            found[typed - U'a'] = true;
        }
    }
    return std::ranges::all_of(found, [](bool letter) { return letter; });
}

std::uint32_t asciiCapableLayout(xkb_keymap* keymap, std::uint32_t current) {
    const std::uint32_t count = xkb_keymap_num_layouts(keymap);
    // The current layout is kept whenever it qualifies, so a switch happens only when it cannot
    // type the letters.
    if (current < count && typesLatinLetters(keymap, current)) {
        return current;
    }
    for (std::uint32_t layout = 0; layout < count; ++layout) {
        if (typesLatinLetters(keymap, layout)) {
            return layout;
        }
    }
    // If no layout types all the letters, the current one is used, or layout 0 when the current
    // index lies beyond the keymap's layouts.
    return current < count ? current : 0;
}

} // namespace

GlobalShortcutXkbLayout::GlobalShortcutXkbLayout(xkb_keymap* keymap, std::uint32_t currentLayout)
    : keymap_(keymap, &xkb_keymap_unref), layout_(asciiCapableLayout(keymap, currentLayout)) {
    state_ = stateLockedTo(keymap, layout_);
}

std::optional<GlobalShortcutXkbLayout>
GlobalShortcutXkbLayout::fromNames(const std::string& layouts, std::uint32_t currentLayout) {
    const Context context = newContext();
    if (!context) {
        return std::nullopt;
    }
    // The keymap is compiled from evdev rules and the pc105 model with the given layouts, and no
    // variant or options. currentLayout indexes into those layouts.
    const xkb_rule_names names{"evdev", "pc105", layouts.c_str(), "", ""};
    xkb_keymap* keymap =
        xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr) {
        return std::nullopt;
    }
    // The keymap's ownership passes to the new object, which releases it through xkb_keymap_unref.
    return GlobalShortcutXkbLayout(keymap, currentLayout);
}

std::optional<GlobalShortcutXkbLayout>
GlobalShortcutXkbLayout::fromKeymapText(const std::string& text) {
    const Context context = newContext();
    if (!context) {
        return std::nullopt;
    }
    xkb_keymap* keymap = xkb_keymap_new_from_string(
        context.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr) {
        return std::nullopt;
    }
    // Keymap text carries no current layout, so the search for a Latin-letter layout starts from
    // layout 0.
    return GlobalShortcutXkbLayout(keymap, 0);
}

std::uint32_t GlobalShortcutXkbLayout::symbolOf(int keyCode) const {
    const auto xKeyCode = GlobalShortcutKeyTable::xKeyCode(keyCode);
    // An entry key code missing from the key table and a state that could not be created both give
    // NoSymbol.
    if (!xKeyCode || !state_) {
        return XKB_KEY_NoSymbol;
    }
    return xkb_state_key_get_one_sym(state_.get(), *xKeyCode);
}

std::vector<std::uint32_t> GlobalShortcutXkbLayout::modifierSymbols(std::uint8_t xKeyCode) const {
    // Collects the symbols of the first two levels of each of the key's layouts, in layout order.
    // A negative count from the lookup adds nothing.
    constexpr xkb_level_index_t kLevels = 2;
    std::vector<std::uint32_t> symbols;
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap_.get(), xKeyCode);
    for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
        for (xkb_level_index_t level = 0; level < kLevels; ++level) {
            const xkb_keysym_t* found = nullptr;
            const int count =
                xkb_keymap_key_get_syms_by_level(keymap_.get(), xKeyCode, layout, level, &found);
            symbols.insert(symbols.end(), found, found + std::max(count, 0));
        }
    }
    return symbols;
}

std::optional<int> GlobalShortcutXkbLayout::inCurrentLayout(char32_t character) const {
    // The character is lowered through its keysym first, so "W" and "w" find the same key. A
    // result of zero means there is no character to look for.
    const char32_t wanted =
        xkb_keysym_to_utf32(xkb_keysym_to_lower(xkb_utf32_to_keysym(character)));
    if (wanted == 0) {
        return std::nullopt;
    }
    // Scans entry codes 0 to 127 in order and returns the first match. When two keys type the same
    // character, the smaller entry code wins.
    for (int keyCode = 0; keyCode <= kMaxVirtualKeyCode; ++keyCode) {
        // A dead key's symbol has no character, so it never equals the wanted one.
        if (xkb_keysym_to_utf32(symbolOf(keyCode)) == wanted) {
            return keyCode;
        }
    }
    return std::nullopt;
}

std::string GlobalShortcutXkbLayout::keyLabel(int keyCode) const {
    const xkb_keysym_t symbol = symbolOf(keyCode);
    if (isPrintable(xkb_keysym_to_utf32(symbol))) {
        // Printable symbols show their upper-case form, so the key typing w is labelled W.
        return utf8Of(xkb_keysym_to_upper(symbol));
    }
    if (symbol != XKB_KEY_NoSymbol) {
        return nameOf(symbol);
    }
    // With neither text nor symbol, the label is built from the entry key code alone.
    return texts::unnamedKey(keyCode);
}

} // namespace tarnel
