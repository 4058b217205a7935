// The strict byte-level reader of OrderedJSON: one forward pass, never moving back, stopping at
// the first fault with the offset of the byte it gave up on.
#include "JSON/OrderedJSON.h"
#include "JSON/OrderedJSONText.h"
#include <cstddef>
#include <cstdint>

namespace tarnel {

// Holds the input view, the read position index_ and the container depth. Each read method starts
// with index_ on the first byte of its construct and leaves it just past that construct; the first
// error is passed unchanged up the call chain.
class OrderedJSONParser {
public:
    using ParseError = OrderedJSON::ParseError;
    template <typename T>
    using Result = std::expected<T, ParseError>;

    // Only a view is kept, so the bytes must outlive the parser; parse creates and uses it within
    // a single call.
    explicit OrderedJSONParser(std::string_view bytes) : bytes_(bytes) {}

    // Whitespace is allowed before and after the value; any other byte after it fails at its own
    // offset, so "1 2" fails at 2 and "trueish" at 4.
    Result<OrderedJSON> document() {
        skipWhitespace();
        auto value = readValue();
        if (!value) {
            return value;
        }
        skipWhitespace();
        if (!atEnd()) {
            return failAt(index_);
        }
        return value;
    }

    // Wraps text as a number without checking it, so callers must have passed the text through
    // isNumberText first.
    static OrderedJSON numberValue(std::string text) {
        return OrderedJSON{OrderedJSON::NumberText{std::move(text)}};
    }

private:
    static constexpr std::uint32_t kHighSurrogateFirst = 0xD800;
    static constexpr std::uint32_t kHighSurrogateLast = 0xDBFF;
    static constexpr std::uint32_t kLowSurrogateFirst = 0xDC00;
    static constexpr std::uint32_t kLowSurrogateLast = 0xDFFF;
    static constexpr std::uint32_t kFirstSupplementary = 0x10000;
    static constexpr std::size_t kHexDigits = 4;

    // Keeps the nesting count right on every way out of a container.
    class DepthGuard {
    public:
        // Increments on construction and decrements in the destructor, so error returns from
        // readArray and readObject also restore depth_.
        explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
        ~DepthGuard() { --depth_; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;

    private:
        int& depth_;
    };

    // Offsets are byte indexes into the input, widened to the signed type that ParseError carries.
    static std::unexpected<ParseError> failAt(std::size_t offset) {
        return std::unexpected(ParseError::invalid(static_cast<std::int64_t>(offset)));
    }

    bool atEnd() const { return index_ >= bytes_.size(); }
    // A bounds-checked peek that never advances; it is false at the end of input.
    bool next(char byte) const { return !atEnd() && bytes_[index_] == byte; }

    // Indentation makes up much of a settings file: one bounds check and one test per byte.
    void skipWhitespace() {
        const std::size_t size = bytes_.size();
        while (index_ < size) {
            const char byte = bytes_[index_];
            // Only space, line feed, tab and carriage return count as whitespace.
            if (byte != ' ' && byte != '\n' && byte != '\t' && byte != '\r') {
                return;
            }
            ++index_;
        }
    }

    // Consumes exactly one byte. On a mismatch the offset is that byte's; at the end of input it
    // is the input size.
    Result<void> expect(char byte) {
        if (!next(byte)) {
            return failAt(index_);
        }
        ++index_;
        return {};
    }

    // Dispatches on the first byte. Anything that opens no string, container or literal goes to
    // readNumber, which rejects it when no number starts there.
    Result<OrderedJSON> readValue() {
        // Empty input, or a missing value after ',' or ':', fails at the input size, so "[1,"
        // fails at 3.
        if (atEnd()) {
            return failAt(bytes_.size());
        }
        switch (bytes_[index_]) {
        case '"': {
            auto text = readString();
            if (!text) {
                return std::unexpected(text.error());
            }
            return OrderedJSON::string(std::move(*text));
        }
        case '[':
            return readArray();
        case '{':
            return readObject();
        case 't':
            return readLiteral("true", OrderedJSON::boolean(true));
        case 'f':
            return readLiteral("false", OrderedJSON::boolean(false));
        case 'n':
            return readLiteral("null", OrderedJSON::null());
        default:
            return readNumber();
        }
    }

    // Only the prefix is compared, so "nullx" is accepted up to the literal and rejected by
    // whatever reads next; "nul" fails at its 'n'.
    Result<OrderedJSON> readLiteral(std::string_view word, OrderedJSON value) {
        if (!bytes_.substr(index_).starts_with(word)) {
            return failAt(index_);
        }
        index_ += word.size();
        return value;
    }

    // Takes the longest run of bytes that json_text::isNumberByte accepts, then checks the whole
    // run, so any failure points at the run's first byte. A byte that starts no run gives empty
    // text, which isNumberText rejects.
    Result<OrderedJSON> readNumber() {
        const std::size_t start = index_;
        while (!atEnd() && json_text::isNumberByte(bytes_[index_])) {
            ++index_;
        }
        const std::string_view run = bytes_.substr(start, index_ - start);
        if (!json_text::isNumberText(run)) {
            return failAt(start);
        }
        // The source text is stored verbatim, so the number prints back exactly as it was read.
        return numberValue(std::string{run});
    }

    Result<OrderedJSON> readArray() {
        // With kMaxDepth at 512, the 513th nested opening bracket fails at its own offset before
        // depth_ changes.
        if (depth_ >= OrderedJSON::kMaxDepth) {
            return failAt(index_);
        }
        DepthGuard guard{depth_};
        ++index_;
        skipWhitespace();
        OrderedJSON::Array elements;
        // Checked before the loop, so "[]" is empty. After a comma a value is required, so in
        // "[1,]" the ']' reaches readNumber and fails there.
        if (next(']')) {
            ++index_;
            return OrderedJSON::array(std::move(elements));
        }
        while (true) {
            skipWhitespace();
            auto element = readValue();
            if (!element) {
                return element;
            }
            elements.push_back(std::move(*element));
            skipWhitespace();
            if (next(',')) {
                ++index_;
                continue;
            }
            // Any byte other than ',' or ']' after an element fails here, at that byte.
            if (auto closed = expect(']'); !closed) {
                return std::unexpected(closed.error());
            }
            return OrderedJSON::array(std::move(elements));
        }
    }

    Result<OrderedJSON> readObject() {
        if (depth_ >= OrderedJSON::kMaxDepth) {
            return failAt(index_);
        }
        DepthGuard guard{depth_};
        ++index_;
        skipWhitespace();
        OrderedJSON::Object members;
        if (next('}')) {
            ++index_;
            return OrderedJSON::object(std::move(members));
        }
        while (true) {
            skipWhitespace();
            auto member = readMember();
            if (!member) {
                return std::unexpected(member.error());
            }
            // Members are appended in source order with no check for an earlier equal key, so
            // every repeated key is kept.
            members.push_back(std::move(*member));
            skipWhitespace();
            if (next(',')) {
                ++index_;
                skipWhitespace();
                continue;
            }
            if (auto closed = expect('}'); !closed) {
                return std::unexpected(closed.error());
            }
            return OrderedJSON::object(std::move(members));
        }
    }

    Result<OrderedJSON::Member> readMember() {
        // A key must be a string. A trailing comma leaves '}' here, so {"a":1,} fails at that
        // brace.
        if (!next('"')) {
            return failAt(index_);
        }
        auto key = readString();
        if (!key) {
            return std::unexpected(key.error());
        }
        skipWhitespace();
        if (auto colon = expect(':'); !colon) {
            return std::unexpected(colon.error());
        }
        skipWhitespace();
        auto value = readValue();
        if (!value) {
            return std::unexpected(value.error());
        }
        return OrderedJSON::Member{std::move(*key), std::move(*value)};
    }

    // Raw bytes are copied in runs; only escapes are decoded one by one. Plain ASCII, the bulk of
    // any settings file, is only scanned; UTF-8 sequences are checked and stay in the run.
    Result<std::string> readString() {
        // Starts on the opening quote. result gathers finished runs and decoded escapes; runStart
        // marks where the run not yet copied begins.
        const std::size_t openingQuote = index_;
        ++index_;
        std::string result;
        std::size_t runStart = index_;
        while (!atEnd()) {
            const auto byte = static_cast<unsigned char>(bytes_[index_]);
            if (isPlainASCII(byte)) {
                ++index_;
                continue;
            }
            if (byte >= 0x80) {
                // A multi-byte sequence cut off by the end of input leaves the loop and is
                // reported like an unterminated string, at the opening quote.
                if (json_text::isTruncatedUTF8(bytes_, index_)) {
                    break;
                }
                const std::size_t length = json_text::utf8SequenceLength(bytes_, index_);
                // Any other malformed sequence fails at its lead byte.
                if (length == 0) {
                    return failAt(index_);
                }
                index_ += length;
                continue;
            }
            // The pending run is flushed before the quote, backslash or control byte is handled,
            // so the output keeps source order.
            result.append(bytes_.substr(runStart, index_ - runStart));
            if (byte == '"') {
                ++index_;
                return result;
            }
            if (byte != '\\') {
                return failAt(index_); // a control character
            }
            if (auto escaped = readEscape(result); !escaped) {
                return std::unexpected(escaped.error());
            }
            // readEscape left index_ past the escape, so the next run starts there.
            runStart = index_;
        }
        // Input that ends without a closing quote fails at the opening quote, so a document made
        // of just "abc with no closing quote fails at 0.
        return failAt(openingQuote);
    }

    // Bytes that stay in a run with no further check: printable ASCII, including 0x7F, other than
    // the quote and the backslash.
    static bool isPlainASCII(unsigned char byte) {
        return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
    }

    // Called with index_ on the backslash; a backslash that is the last byte fails at its own
    // offset.
    Result<void> readEscape(std::string& result) {
        const std::size_t backslash = index_;
        if (backslash + 1 >= bytes_.size()) {
            return failAt(backslash);
        }
        const char letter = bytes_[backslash + 1];
        // index_ moves past the letter before the switch, so an unknown letter is reported at the
        // byte after it.
        index_ = backslash + 2;
        switch (letter) {
        case '"':
        case '\\':
        case '/':
            // A \/ escape decodes to a plain slash, whatever style the printer later uses for it.
            result.push_back(letter);
            return {};
        case 'b':
            result.push_back('\b');
            return {};
        case 'f':
            result.push_back('\f');
            return {};
        case 'n':
            result.push_back('\n');
            return {};
        case 'r':
            result.push_back('\r');
            return {};
        case 't':
            result.push_back('\t');
            return {};
        case 'u':
            return readUnicodeEscape(result);
        default:
            return failAt(index_);
        }
    }

    // Index just after "\u"; a high surrogate must be followed at once by an escaped low one.
    Result<void> readUnicodeEscape(std::string& result) {
        auto first = readHexDigits();
        if (!first) {
            return std::unexpected(first.error());
        }
        std::uint32_t codePoint = *first;
        // A low surrogate may only follow a high one, so a lone low surrogate fails at the byte
        // after its four digits.
        if (codePoint >= kLowSurrogateFirst && codePoint <= kLowSurrogateLast) {
            return failAt(index_);
        }
        if (codePoint >= kHighSurrogateFirst && codePoint <= kHighSurrogateLast) {
            if (!bytes_.substr(index_).starts_with("\\u")) {
                return failAt(index_);
            }
            index_ += 2;
            auto low = readHexDigits();
            if (!low) {
                return std::unexpected(low.error());
            }
            if (*low < kLowSurrogateFirst || *low > kLowSurrogateLast) {
                return failAt(index_);
            }
            codePoint = kFirstSupplementary + ((codePoint - kHighSurrogateFirst) << 10) +
                        (*low - kLowSurrogateFirst);
        }
        appendUTF8(result, codePoint);
        return {};
    }

    Result<std::uint32_t> readHexDigits() {
        const std::size_t first = index_;
        // Fewer than four bytes left fails at the first digit position. index_ never exceeds the
        // size here, so the subtraction cannot wrap.
        if (bytes_.size() - first < kHexDigits) {
            return failAt(first);
        }
        std::uint32_t value = 0;
        for (std::size_t offset = 0; offset < kHexDigits; ++offset) {
            const int digit = hexDigitValue(bytes_[first + offset]);
            if (digit < 0) {
                // A non-hex byte among the four reports the first digit's offset, not its own;
                // index_ moves only after all four pass.
                return failAt(first);
            }
            // For example, "00e9" accumulates to 0xE9.
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        index_ = first + kHexDigits;
        return value;
    }

    static int hexDigitValue(char byte) {
        if (byte >= '0' && byte <= '9') {
            return byte - '0';
        }
        if (byte >= 'a' && byte <= 'f') {
            return byte - 'a' + 10;
        }
        if (byte >= 'A' && byte <= 'F') {
            return byte - 'A' + 10;
        }
        return -1;
    }

    // Receives no surrogate values, because lone surrogates fail and pairs are combined first. For
    // example, 0xE9 becomes C3 A9 and 0x1F600 becomes F0 9F 98 80.
    static void appendUTF8(std::string& out, std::uint32_t codePoint) {
        const auto put = [&out](std::uint32_t byte) {
            out.push_back(static_cast<char>(byte));
        };
        if (codePoint < 0x80) {
            put(codePoint);
        } else if (codePoint < 0x800) {
            put(0xC0 | (codePoint >> 6));
            put(0x80 | (codePoint & 0x3F));
        } else if (codePoint < 0x10000) {
            put(0xE0 | (codePoint >> 12));
            put(0x80 | ((codePoint >> 6) & 0x3F));
            put(0x80 | (codePoint & 0x3F));
        } else {
            put(0xF0 | (codePoint >> 18));
            put(0x80 | ((codePoint >> 12) & 0x3F));
            put(0x80 | ((codePoint >> 6) & 0x3F));
            put(0x80 | (codePoint & 0x3F));
        }
    }

    std::string_view bytes_;
    // The offset of the next byte to read; it only ever grows.
    std::size_t index_ = 0;
    // The number of containers currently open; DepthGuard keeps it current.
    int depth_ = 0;
};

// Each call uses a fresh parser, so index_ and depth_ start at zero.
std::expected<OrderedJSON, OrderedJSON::ParseError> OrderedJSON::parse(std::string_view text) {
    return OrderedJSONParser{text}.document();
}

// Accepts exactly what isNumberText accepts and keeps the text unchanged, so the number prints
// back as given.
std::optional<OrderedJSON> OrderedJSON::numberFromText(std::string text) {
    if (!json_text::isNumberText(text)) {
        return std::nullopt;
    }
    return OrderedJSONParser::numberValue(std::move(text));
}

} // namespace tarnel
