/*
 * Provides typed getters over the raw variant lookup. Each one reads the key and returns its value
 * only when it holds the matching alternative. A missing key and a value of another kind both give
 * nothing.
 */
#include "Model/Defaults/UserDefaults.h"

namespace tarnel {

namespace {

// A key holding a different kind is not converted; for example, a stored number read as a Boolean
// gives nothing.
template <class T>
std::optional<T> valueOfKind(const UserDefaults& defaults, std::string_view key) {
    const auto stored = defaults.value(key);
    if (!stored) {
        return std::nullopt;
    }
    if (const T* value = std::get_if<T>(&*stored)) {
        return *value;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> UserDefaults::data(std::string_view key) const {
    const auto value = valueOfKind<DefaultsData>(*this, key);
    return value ? std::optional(value->bytes) : std::nullopt;
}

std::optional<std::string> UserDefaults::text(std::string_view key) const {
    return valueOfKind<std::string>(*this, key);
}

std::optional<bool> UserDefaults::boolean(std::string_view key) const {
    return valueOfKind<bool>(*this, key);
}

std::optional<double> UserDefaults::number(std::string_view key) const {
    return valueOfKind<double>(*this, key);
}

} // namespace tarnel
