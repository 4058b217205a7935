// The decisions of the shortcut recorder on the settings page: what a key pressed while recording
// means, and the text that shows a combination ("Ctrl+Alt+Super+W").
#pragma once

#include "General/Shortcut/GlobalShortcutCombination.h"
#include "General/Shortcut/GlobalShortcutKeyboard.h"

#include <cstdint>
#include <string>
#include <variant>

namespace tarnel {

enum class RecorderRefusal {
    // Without Ctrl, Alt or Super the key would be taken from every application.
    needsModifier,
    // Keys without a place in the key table.
    keyNotSupported,
    takenByAnotherApplication,
};

struct RecorderOutcome {
    struct Recorded {
        ShortcutCombination combination;
        friend bool operator==(const Recorded&, const Recorded&) = default;
    };
    // A modifier key alone: the recorder keeps waiting for the combination's key.
    struct Waiting {
        friend bool operator==(const Waiting&, const Waiting&) = default;
    };
    struct Cancelled {
        friend bool operator==(const Cancelled&, const Cancelled&) = default;
    };
    struct Cleared {
        friend bool operator==(const Cleared&, const Cleared&) = default;
    };
    struct Refused {
        RecorderRefusal reason;
        friend bool operator==(const Refused&, const Refused&) = default;
    };
    std::variant<Recorded, Waiting, Cancelled, Cleared, Refused> value;

    friend bool operator==(const RecorderOutcome&, const RecorderOutcome&) = default;
};

class GlobalShortcutRecorder {
public:
    // A key press while recording, by its platform key code and modifier state: Escape alone
    // cancels, Backspace or Delete alone clears, other keys record or are refused. Lock
    // modifiers (CapsLock, NumLock) are ignored.
    static RecorderOutcome keyPressed(std::uint32_t xKeyCode, std::uint32_t xState,
                                      const ShortcutModifierMasks& masks);
    // The modifiers in the order Ctrl, Alt, Shift, Super, then the key's label, joined by "+".
    static std::string displayText(const ShortcutCombination& combination,
                                   const std::string& keyLabel);
    // The platform bits of a combination's modifiers; absent when one has no platform bit.
    static std::optional<std::uint16_t> platformModifiers(const ShortcutCombination& combination,
                                                          const ShortcutModifierMasks& masks);
};

} // namespace tarnel
