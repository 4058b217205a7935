// What the global shortcut needs of the desktop's keyboard: the current layout, the masks of its
// modifiers, and one grabbed combination whose key releases it reports. The X11 adapter backs it;
// a session without X has none.
#pragma once

#include "General/Shortcut/GlobalShortcutCombination.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace tarnel {

// The platform's modifier bits in a key event's state.
struct ShortcutModifierMasks {
    std::uint16_t shift = 0;
    std::uint16_t capsLock = 0;
    std::uint16_t control = 0;
    std::uint16_t alt = 0;
    std::uint16_t super = 0;
    std::uint16_t numLock = 0;

    friend bool operator==(const ShortcutModifierMasks&, const ShortcutModifierMasks&) = default;
};

enum class ShortcutGrabError {
    keyNotOnKeyboard,
    modifierNotOnKeyboard,
    takenByAnotherApplication,
    connectionLost,
};

class GlobalShortcutKeyboard {
public:
    virtual ~GlobalShortcutKeyboard() = default;
    // Read from the current layout at each call, so a layout switched meanwhile is followed.
    virtual std::optional<int> inCurrentLayout(char32_t character) const = 0;
    virtual std::string keyLabel(int keyCode) const = 0;
    virtual ShortcutModifierMasks modifierMasks() const = 0;
    // Replaces any earlier grab; a refused grab leaves nothing grabbed. `onRelease` runs on the
    // main loop once per press and release of the combination, at the release.
    virtual std::expected<void, ShortcutGrabError> grab(const ShortcutCombination& combination,
                                                        std::function<void()> onRelease) = 0;
    virtual void ungrab() = 0;
};

} // namespace tarnel
