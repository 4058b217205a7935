// The application's typed key-value store, kept between launches: each value is data, text, a
// Boolean or a number, and a read of one kind never answers a value stored as another. Reads never
// fail: a missing key, a value of another kind or an unreadable store answers nothing.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tarnel {

// Bytes, kept apart from text.
struct DefaultsData {
    std::string bytes;
    bool operator==(const DefaultsData&) const = default;
};

using DefaultsValue = std::variant<DefaultsData, std::string, bool, double>;

// Why a value was not stored; the store has said why in the log.
enum class DefaultsWriteError {
    // The store could not be read at all: replacing it could lose everything it holds.
    notRead,
    // The store is damaged and its bytes could not be kept aside before replacing it.
    damagedNotKept,
    notWritten,
    // The key or the value has no stored form that reads back as itself: a number that is not
    // finite, text that is not UTF-8. The store is left as it was.
    notStorable,
};

class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    // Absent when the key is missing, holds no value of a known kind, or the store is unreadable.
    virtual std::optional<DefaultsValue> value(std::string_view key) const = 0;
    // Replaces the value under `key`, keeping every other key.
    virtual std::expected<void, DefaultsWriteError> setValue(std::string_view key,
                                                             DefaultsValue value) = 0;
    // Whether the store was read as it is, or holds nothing yet: a write then replaces nothing the
    // user could lose. Writes that are no change of the user's wait for it.
    virtual bool isSound() const { return true; }

    std::optional<std::string> data(std::string_view key) const;
    std::optional<std::string> text(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
};

} // namespace tarnel
