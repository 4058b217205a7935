/*
 * Reads and writes the shortcut's stored entry. Encoding writes the Boolean false for a removed
 * shortcut, or else a JSON string holding the compact text of an object with the key code and
 * modifier bits. Decoding reverses this and checks each part in a fixed order: entry kind, JSON
 * object, key code present, key code range, modifiers present, modifier bits. It stops at the
 * first fault and returns that fault's own error, which describe turns into log wording.
 */
#include "General/Shortcut/GlobalShortcutEntry.h"

namespace tarnel {
namespace {

constexpr std::string_view kKeyPrefix = "GlobalShortcut_";
constexpr std::string_view kKeyCodeMember = "carbonKeyCode";
constexpr std::string_view kModifiersMember = "carbonModifiers";

// A member that is absent and one whose integerValue gives nothing both come back empty, so the
// caller reports both as missing.
std::optional<std::int64_t> integerMember(const OrderedJSON& object, std::string_view name) {
    const OrderedJSON* member = object.find(name);
    return member != nullptr ? member->integerValue() : std::nullopt;
}

std::expected<ShortcutCombination, ShortcutEntryError> combinationFromText(std::string_view text) {
    const auto parsed = OrderedJSON::parse(text);
    if (!parsed || parsed->kind() != OrderedJSON::Kind::object) {
        return std::unexpected(ShortcutEntryError::textNotJSONObject);
    }
    const auto keyCode = integerMember(*parsed, kKeyCodeMember);
    if (!keyCode) {
        return std::unexpected(ShortcutEntryError::keyCodeMissing);
    }
    // The range is 0 to 127 inclusive, so 128 or -1 is refused. The check runs on the 64-bit value
    // before the cast to int below, so no large value can wrap into range.
    if (*keyCode < 0 || *keyCode > kMaxVirtualKeyCode) {
        return std::unexpected(ShortcutEntryError::keyCodeOutOfRange);
    }
    const auto modifiers = integerMember(*parsed, kModifiersMember);
    if (!modifiers) {
        return std::unexpected(ShortcutEntryError::modifiersMissing);
    }
    // Bits outside the five known ones would be dropped silently and grab another combination.
    if (*modifiers < 0 || (*modifiers & ~std::int64_t{ShortcutModifier::all}) != 0) {
        return std::unexpected(ShortcutEntryError::unknownModifiers);
    }
    // Both values passed their range checks above, so these narrowing casts keep them unchanged.
    return ShortcutCombination{static_cast<int>(*keyCode), static_cast<std::uint32_t>(*modifiers)};
}

} // namespace

std::string GlobalShortcutEntry::key(std::string_view shortcutName) {
    return std::string(kKeyPrefix) + std::string(shortcutName);
}

OrderedJSON GlobalShortcutEntry::encoded(const StoredShortcut& shortcut) {
    if (!shortcut) {
        // A removed shortcut is written as the Boolean false, which decoded reads back as a
        // present but empty StoredShortcut.
        return OrderedJSON::boolean(false);
    }
    const auto object = OrderedJSON::object({
        {std::string(kKeyCodeMember), OrderedJSON::integer(shortcut->keyCode)},
        {std::string(kModifiersMember), OrderedJSON::integer(shortcut->modifiers)},
    });
    // The object is stored as its compact text inside a JSON string, not as a nested object, and
    // decoded expects exactly that shape.
    return OrderedJSON::string(object.compact());
}

std::expected<StoredShortcut, ShortcutEntryError>
GlobalShortcutEntry::decoded(const OrderedJSON& entry) {
    if (entry.boolValue() == false) {
        // A removal gives a valid StoredShortcut with no combination, which is distinct from every
        // error below.
        return StoredShortcut{};
    }
    const auto text = entry.stringValue();
    if (!text) {
        return std::unexpected(ShortcutEntryError::notTextOrFalse);
    }
    return combinationFromText(*text);
}

std::string_view GlobalShortcutEntry::describe(ShortcutEntryError error) {
    switch (error) {
    case ShortcutEntryError::notTextOrFalse:
        return "ni un texte ni false";
    case ShortcutEntryError::textNotJSONObject:
        return "son texte n'est pas un objet JSON";
    case ShortcutEntryError::keyCodeMissing:
        return "pas de carbonKeyCode entier";
    case ShortcutEntryError::keyCodeOutOfRange:
        return "carbonKeyCode hors de 0 à 127";
    case ShortcutEntryError::modifiersMissing:
        return "pas de carbonModifiers entier";
    case ShortcutEntryError::unknownModifiers:
        return "carbonModifiers a des bits inconnus";
    }
    // Reached only for a value outside the six enumerators, since the switch has no default.
    return "abîmée";
}

} // namespace tarnel
