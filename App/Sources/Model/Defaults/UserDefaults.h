// The application's typed key-value store, kept between launches: each value is data, text, a
// Boolean or a number, and a read of one kind never answers a value stored as another. Reads never
// fail: a missing key, a value of another kind or an unreadable store answers nothing.
#pragma once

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

class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    // Absent when the key is missing, holds no value of a known kind, or the store is unreadable.
    virtual std::optional<DefaultsValue> value(std::string_view key) const = 0;
    // Replaces the value under `key`, keeping every other key.
    virtual void setValue(std::string_view key, DefaultsValue value) = 0;

    std::optional<std::string> data(std::string_view key) const;
    std::optional<std::string> text(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
};

} // namespace tarnel
