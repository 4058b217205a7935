// The shortcut's stored entry in the user defaults: under a fixed key, a text holding
// {"carbonKeyCode": n, "carbonModifiers": m}, or the Boolean false once the user removed the
// shortcut. Reads check every part, so a damaged entry is reported instead of grabbing a wrong key.
#pragma once

#include "General/Shortcut/GlobalShortcutCombination.h"

#include "JSON/OrderedJSON.h"
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// The raw name of the one shortcut.
inline constexpr std::string_view kToggleSessionShortcutName = "toggleSession";

enum class ShortcutEntryError {
    notTextOrFalse,
    textNotJSONObject,
    keyCodeMissing,
    keyCodeOutOfRange,
    modifiersMissing,
    unknownModifiers,
};

// Absent: the user removed the shortcut.
using StoredShortcut = std::optional<ShortcutCombination>;

class GlobalShortcutEntry {
public:
    // The user-defaults key for a shortcut name: the component's prefix followed by the name.
    static std::string key(std::string_view shortcutName);
    static OrderedJSON encoded(const StoredShortcut& shortcut);
    static std::expected<StoredShortcut, ShortcutEntryError> decoded(const OrderedJSON& entry);
    // The log wording of each way an entry can be damaged.
    static std::string_view describe(ShortcutEntryError error);
};

} // namespace tarnel
