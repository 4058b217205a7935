#include "JSON/OrderedJSON.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace tarnel {
namespace {

// Enough for the shortest round-trip text of any double.
constexpr std::size_t kNumberBufferSize = 32;

template <typename T>
const T* alternative(const auto& storage) {
    return std::get_if<T>(&storage);
}

// The value of a number text when all of it reads as a `Value` in range; from_chars takes neither a
// leading plus sign nor a locale, which is why it is used here.
template <typename Value>
std::optional<Value> readWhole(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    Value value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

OrderedJSON::OrderedJSON() : storage_(Null{}) {}

OrderedJSON::OrderedJSON(Storage storage) : storage_(std::move(storage)) {}

OrderedJSON OrderedJSON::object() {
    return object(Object{});
}
OrderedJSON OrderedJSON::array() {
    return array(Array{});
}
OrderedJSON OrderedJSON::object(Object members) {
    return OrderedJSON{Storage{std::move(members)}};
}
OrderedJSON OrderedJSON::array(Array elements) {
    return OrderedJSON{Storage{std::move(elements)}};
}
OrderedJSON OrderedJSON::string(std::string text) {
    return OrderedJSON{Storage{std::move(text)}};
}
OrderedJSON OrderedJSON::boolean(bool value) {
    return OrderedJSON{Storage{value}};
}
OrderedJSON OrderedJSON::null() {
    return OrderedJSON{};
}

OrderedJSON OrderedJSON::integer(std::int64_t value) {
    return OrderedJSON{Storage{NumberText{std::to_string(value)}}};
}

OrderedJSON OrderedJSON::number(double value) {
    if (!std::isfinite(value)) {
        return null();
    }
    // The shortest form prefers an exponent from 100000 on ("1e+05"); records that people read,
    // and other readers, expect whole numbers in plain digits. Every whole number up to 2^53 is
    // exact in a double, so its digits read back equal. Zero keeps its sign through to_chars.
    constexpr double kLargestExactWhole = 9007199254740992.0; // 2^53
    if (value != 0 && std::trunc(value) == value && std::fabs(value) <= kLargestExactWhole) {
        return integer(static_cast<std::int64_t>(value));
    }
    char buffer[kNumberBufferSize];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return OrderedJSON{Storage{NumberText{std::string(buffer, result.ptr)}}};
}

OrderedJSON::Kind OrderedJSON::kind() const {
    // The storage alternatives are declared in the order of the kinds.
    return static_cast<Kind>(storage_.index());
}

const OrderedJSON* OrderedJSON::find(std::string_view key) const {
    const Object* members = objectMembers();
    if (members == nullptr) {
        return nullptr;
    }
    const auto match = std::ranges::find(*members, key, &Member::key);
    return match == members->end() ? nullptr : &match->value;
}

std::optional<OrderedJSON> OrderedJSON::operator[](std::string_view key) const {
    const OrderedJSON* value = find(key);
    return value == nullptr ? std::nullopt : std::optional<OrderedJSON>{*value};
}

OrderedJSON OrderedJSON::setting(std::string_view key, std::optional<OrderedJSON> value) const {
    const Object* members = objectMembers();
    if (members == nullptr) {
        return *this;
    }
    Object changed = *members;
    const auto match = std::ranges::find(changed, key, &Member::key);
    if (match == changed.end()) {
        if (value) {
            changed.push_back(Member{std::string{key}, std::move(*value)});
        }
    } else if (value) {
        match->value = std::move(*value);
    } else {
        changed.erase(match);
    }
    return object(std::move(changed));
}

std::optional<std::string> OrderedJSON::stringValue() const {
    const auto* text = alternative<std::string>(storage_);
    return text == nullptr ? std::nullopt : std::optional<std::string>{*text};
}

std::optional<bool> OrderedJSON::boolValue() const {
    const auto* value = alternative<bool>(storage_);
    return value == nullptr ? std::nullopt : std::optional<bool>{*value};
}

std::optional<std::string> OrderedJSON::numberText() const {
    const auto* number = alternative<NumberText>(storage_);
    return number == nullptr ? std::nullopt : std::optional<std::string>{number->text};
}

std::optional<double> OrderedJSON::doubleValue() const {
    const auto* number = alternative<NumberText>(storage_);
    return number == nullptr ? std::nullopt : readWhole<double>(number->text);
}

std::optional<std::int64_t> OrderedJSON::integerValue() const {
    const auto* number = alternative<NumberText>(storage_);
    return number == nullptr ? std::nullopt : readWhole<std::int64_t>(number->text);
}

const OrderedJSON::Object* OrderedJSON::objectMembers() const {
    return alternative<Object>(storage_);
}

const OrderedJSON::Array* OrderedJSON::arrayElements() const {
    return alternative<Array>(storage_);
}

bool operator==(const OrderedJSON& lhs, const OrderedJSON& rhs) {
    return lhs.storage_ == rhs.storage_;
}

} // namespace tarnel
