/*
 * Decides what each key pressed while recording means and translates between the entry's modifier
 * bits and the platform's masks. One table of four modifier roles drives all three directions.
 * Each role holds its entry bit, its field in ShortcutModifierMasks and its label. keyPressed
 * checks in order: key code width, a bare modifier key, presence in the key table, Escape,
 * Backspace or Delete, then the modifier requirement.
 */
#include "General/Shortcut/GlobalShortcutRecorder.h"

#include "General/Shortcut/GlobalShortcutKeyTable.h"
#include "Texts/Keys.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tarnel {
namespace {

// These are entry key codes, matching the key table's Escape, Backspace and forward Delete rows.
constexpr int kEscapeKeyCode = 0x35;
constexpr int kBackspaceKeyCode = 0x33;
constexpr int kForwardDeleteKeyCode = 0x75;
constexpr int kEvdevOffset = 8;
constexpr std::uint32_t kMaxXKeyCode = 255;
// The kernel's codes of Ctrl, Shift, Alt and Super (left and right), CapsLock and NumLock.
constexpr std::array<int, 10> kModifierKeys{29, 97, 42, 54, 56, 100, 125, 126, 58, 69};

bool isModifierKey(std::uint8_t xKeyCode) {
    // Subtracting the offset turns the X key code back into the kernel's code. The byte promotes
    // to int, so codes below 8 give a negative number that matches no entry.
    return std::ranges::find(kModifierKeys, xKeyCode - kEvdevOffset) != kModifierKeys.end();
}

struct ModifierRole {
    std::uint32_t entry;
    std::uint16_t ShortcutModifierMasks::*mask;
    std::string_view name;
};

// Shown in this order: Ctrl, Alt, Shift, Super.
constexpr std::array<ModifierRole, 4> kRoles{{
    {ShortcutModifier::control, &ShortcutModifierMasks::control, texts::kControlKey},
    {ShortcutModifier::alt, &ShortcutModifierMasks::alt, texts::kAltKey},
    {ShortcutModifier::shift, &ShortcutModifierMasks::shift, texts::kShiftKey},
    {ShortcutModifier::super, &ShortcutModifierMasks::super, texts::kSuperKey},
}};

std::uint32_t entryModifiers(std::uint32_t xState, const ShortcutModifierMasks& masks) {
    std::uint32_t modifiers = 0;
    for (const auto& role : kRoles) {
        const std::uint16_t mask = masks.*role.mask;
        // A role counts only when its mask is known and all of its bits are set in the state.
        // CapsLock and NumLock masks are never consulted, so they cannot change the result. For
        // example, state 0x0C with control 0x04 and alt 0x08 gives 4096 | 2048 = 6144.
        if (mask != 0 && (xState & mask) == mask) {
            modifiers |= role.entry;
        }
    }
    return modifiers;
}

RecorderOutcome refused(RecorderRefusal reason) {
    return {RecorderOutcome::Refused{reason}};
}

} // namespace

RecorderOutcome GlobalShortcutRecorder::keyPressed(std::uint32_t xKeyCode, std::uint32_t xState,
                                                   const ShortcutModifierMasks& masks) {
    // Key events come from the toolkit as wide integers; X key codes fit one byte.
    if (xKeyCode > kMaxXKeyCode) {
        return refused(RecorderRefusal::keyNotSupported);
    }
    const auto narrowKeyCode = static_cast<std::uint8_t>(xKeyCode);
    // A modifier pressed on its own keeps the recording waiting rather than being refused.
    if (isModifierKey(narrowKeyCode)) {
        return {RecorderOutcome::Waiting{}};
    }
    const auto keyCode = GlobalShortcutKeyTable::entryKeyCode(narrowKeyCode);
    if (!keyCode) {
        return refused(RecorderRefusal::keyNotSupported);
    }
    const std::uint32_t modifiers = entryModifiers(xState, masks);
    // Escape cancels only with no modifiers at all. Shift+Escape falls through to the refusal
    // below, and Ctrl+Escape is recorded like any key.
    if (modifiers == 0 && *keyCode == kEscapeKeyCode) {
        return {RecorderOutcome::Cancelled{}};
    }
    if (modifiers == 0 && (*keyCode == kBackspaceKeyCode || *keyCode == kForwardDeleteKeyCode)) {
        return {RecorderOutcome::Cleared{}};
    }
    // Shift alone does not count. Shift+A (512) masks to 0 and is refused, while Ctrl+Shift+A
    // passes. entryModifiers never sets the function bit.
    if ((modifiers & ~ShortcutModifier::shift) == 0) {
        return refused(RecorderRefusal::needsModifier);
    }
    return {RecorderOutcome::Recorded{{*keyCode, modifiers}}};
}

std::string GlobalShortcutRecorder::displayText(const ShortcutCombination& combination,
                                                const std::string& keyLabel) {
    std::string text;
    // Roles are walked in table order, so modifiers 6400 with label "W" give the control, alt and
    // super names, each followed by '+', then W. The function modifier has no role and is appended
    // after them.
    for (const auto& role : kRoles) {
        if (combination.has(role.entry)) {
            text += role.name;
            text += '+';
        }
    }
    if (combination.has(ShortcutModifier::function)) {
        text += texts::kFunctionKey;
        text += '+';
    }
    return text + keyLabel;
}

std::optional<std::uint16_t>
GlobalShortcutRecorder::platformModifiers(const ShortcutCombination& combination,
                                          const ShortcutModifierMasks& masks) {
    // The function bit has no platform mask, so a combination using it cannot be given platform
    // bits.
    if (combination.has(ShortcutModifier::function)) {
        return std::nullopt;
    }
    std::uint16_t platform = 0;
    for (const auto& role : kRoles) {
        if (!combination.has(role.entry)) {
            continue;
        }
        // A modifier the keyboard lacks makes the whole combination unusable, rather than grabbing
        // it without that modifier.
        if (masks.*role.mask == 0) {
            return std::nullopt;
        }
        platform |= masks.*role.mask;
    }
    return platform;
}

} // namespace tarnel
