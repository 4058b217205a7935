// Tarnel's one JSON reader and writer. It keeps what the agents' own settings files need kept when
// we rewrite them: member order, repeated keys and the exact source text of every number.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarnel {

class OrderedJSON {
public:
    struct Member; // { key, value }, defined below the class
    using Object = std::vector<Member>;
    using Array = std::vector<OrderedJSON>;

    enum class Kind { object, array, string, number, boolean, null };

    // Where parsing gave up: a byte offset, from 0, into the UTF-8 bytes of the parsed text. It
    // carries no message; two errors are equal when their offsets are.
    struct ParseError {
        std::int64_t offset = 0;

        static constexpr ParseError invalid(std::int64_t offset) { return ParseError{offset}; }
        friend bool operator==(const ParseError&, const ParseError&) = default;
    };

    // How printed strings write a forward slash. The agent wire line escapes it, as the encoder
    // of the agents' original platform did; everything else writes it plain.
    enum class Slashes { plain, escaped };

    // Containers nested deeper than this are a parse error, so hostile input cannot exhaust the
    // stack of the parser, the printer or the destructor.
    static constexpr int kMaxDepth = 512;

    OrderedJSON(); // null

    // Empty containers have their own overloads: a default argument would need Member complete.
    static OrderedJSON object();
    static OrderedJSON object(Object members);
    static OrderedJSON array();
    static OrderedJSON array(Array elements);
    static OrderedJSON string(std::string text);
    static OrderedJSON boolean(bool value);
    static OrderedJSON null();
    static OrderedJSON integer(std::int64_t value);
    // The shortest decimal text that reads back as `value`; null when it is not finite, since
    // JSON has no text for infinities or NaN.
    static OrderedJSON number(double value);
    // A number holding `text` exactly; absent when `text` is not a number the parser accepts.
    static std::optional<OrderedJSON> numberFromText(std::string text);

    // Parses one whole document; any value may stand at the top. Input that is not UTF-8 is an
    // error at the first byte of the malformed sequence.
    static std::expected<OrderedJSON, ParseError> parse(std::string_view text);

    // The canonical layout: two-space indentation, ": " after keys, no final line break.
    std::string formatted() const;
    // One line without any spaces, as the wire records and stored records use it.
    std::string compact(Slashes slashes = Slashes::plain) const;

    Kind kind() const;
    bool isNull() const { return kind() == Kind::null; }

    // Lookup scans members from the first and stops at the first key that matches; on a value that
    // is not an object there is never a match.
    const OrderedJSON* find(std::string_view key) const;
    std::optional<OrderedJSON> operator[](std::string_view key) const;
    // A copy where the first member named `key` holds `value` in its place (removed when `value` is
    // absent), or `value` appended when no member has that key. Later members with the same key are
    // left alone; a value that is not an object comes back unchanged.
    OrderedJSON setting(std::string_view key, std::optional<OrderedJSON> value) const;

    // Typed views; absent (or null) when the value is of another kind.
    std::optional<std::string> stringValue() const;
    std::optional<bool> boolValue() const;
    std::optional<std::string> numberText() const;
    // Absent also when the number lies beyond the range of a double (such as 1e400).
    std::optional<double> doubleValue() const;
    // Only for numbers written as plain integers (optional sign and digits) that fit 64 bits.
    std::optional<std::int64_t> integerValue() const;
    const Object* objectMembers() const;
    const Array* arrayElements() const;

    // Structural and order-sensitive; numbers compare by their text, so 1.0 differs from 1.
    friend bool operator==(const OrderedJSON& lhs, const OrderedJSON& rhs);

private:
    struct NumberText {
        std::string text;
        friend bool operator==(const NumberText&, const NumberText&) = default;
    };
    struct Null {
        friend bool operator==(const Null&, const Null&) = default;
    };
    using Storage = std::variant<Object, Array, std::string, NumberText, bool, Null>;

    explicit OrderedJSON(Storage storage);

    friend class OrderedJSONParser;
    friend class OrderedJSONPrinter;

    Storage storage_;
};

struct OrderedJSON::Member {
    std::string key;
    OrderedJSON value;

    friend bool operator==(const Member&, const Member&) = default;
};

} // namespace tarnel
