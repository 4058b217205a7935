/*
 * Translates between the shortcut's JSON entries and the typed values of the user defaults.
 * Reading turns a stored text, Boolean or number into the matching JSON value. Writing accepts
 * only a JSON string or Boolean. Without defaults, nothing is read and every write is refused.
 */
#include "General/Shortcut/UserDefaultsShortcutStore.h"

#include <type_traits>

namespace tarnel {

std::optional<OrderedJSON> UserDefaultsShortcutStore::entry(std::string_view key) const {
    if (defaults_ == nullptr) {
        return std::nullopt;
    }
    const auto value = defaults_->value(key);
    if (!value.has_value()) {
        return std::nullopt;
    }
    // Each alternative of the stored variant becomes its own JSON kind, so a number stored by
    // other code still reads back as a number rather than as damage.
    return std::visit(
        [](const auto& stored) -> OrderedJSON {
            using Stored = std::decay_t<decltype(stored)>;
            if constexpr (std::is_same_v<Stored, std::string>) {
                return OrderedJSON::string(stored);
            } else if constexpr (std::is_same_v<Stored, bool>) {
                return OrderedJSON::boolean(stored);
            } else if constexpr (std::is_same_v<Stored, double>) {
                return OrderedJSON::number(stored);
            } else {
                // Bytes are no entry the shortcut ever writes: reported as damaged.
                return OrderedJSON::null();
            }
        },
        *value);
}

std::expected<void, ShortcutEntryWriteError>
UserDefaultsShortcutStore::setEntry(std::string_view key, const OrderedJSON& value) {
    if (defaults_ == nullptr) {
        return std::unexpected(ShortcutEntryWriteError::notWritten);
    }
    // Only a JSON string or Boolean is stored. A number, null or object leaves `stored` empty, and
    // the write is refused just like one the defaults reject.
    std::optional<DefaultsValue> stored;
    if (auto text = value.stringValue()) {
        stored = std::move(*text);
    } else if (auto flag = value.boolValue()) {
        stored = *flag;
    }
    if (!stored || !defaults_->setValue(key, std::move(*stored))) {
        return std::unexpected(ShortcutEntryWriteError::notWritten);
    }
    return {};
}

} // namespace tarnel
