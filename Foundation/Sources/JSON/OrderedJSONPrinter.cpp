// The writers of OrderedJSON: the canonical indented layout and the one-line compact form.
#include "JSON/OrderedJSON.h"
#include "JSON/OrderedJSONText.h"
#include <cstdio>

namespace tarnel {

// Walks a value once, appending to out_. layout_ decides indentation and separators; slashes_
// decides how '/' is written inside strings.
class OrderedJSONPrinter {
public:
    enum class Layout { indented, compact };

    OrderedJSONPrinter(Layout layout, OrderedJSON::Slashes slashes)
        : layout_(layout), slashes_(slashes) {}

    // Moves the buffer out, so each printer serves one call; formatted and compact each build a
    // new one.
    std::string print(const OrderedJSON& value) {
        write(value, 0);
        return std::move(out_);
    }

private:
    static constexpr int kIndentWidth = 2;
    static constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

    // std::visit picks the writeCase overload for the stored alternative; depth is the nesting
    // level of the value being written, 0 at the top.
    void write(const OrderedJSON& value, int depth) {
        std::visit([this, depth](const auto& alternative) { writeCase(alternative, depth); },
                   value.storage_);
    }

    void writeCase(const OrderedJSON::Object& members, int depth) {
        writeContainer('{', '}', members, depth, [this, depth](const OrderedJSON::Member& member) {
            quote(member.key);
            out_ += layout_ == Layout::indented ? ": " : ":";
            write(member.value, depth + 1);
        });
    }

    void writeCase(const OrderedJSON::Array& elements, int depth) {
        writeContainer('[', ']', elements, depth,
                       [this, depth](const OrderedJSON& element) { write(element, depth + 1); });
    }

    void writeCase(const std::string& text, int) { quote(text); }
    void writeCase(const OrderedJSON::NumberText& number, int) { out_ += number.text; }
    void writeCase(bool value, int) { out_ += value ? "true" : "false"; }
    void writeCase(const OrderedJSON::Null&, int) { out_ += "null"; }

    template <typename Items, typename WriteItem>
    void writeContainer(char open, char close, const Items& items, int depth, WriteItem writeItem) {
        // Empty containers print as {} or [] with no line break in either layout. When indented,
        // [1,2] at depth 0 prints as a line break, two spaces, 1, a comma, a line break, two
        // spaces, 2, a line break and ]; each comma comes before the line break.
        out_ += open;
        if (items.empty()) {
            out_ += close;
            return;
        }
        const bool indented = layout_ == Layout::indented;
        for (std::size_t position = 0; position < items.size(); ++position) {
            if (position > 0) {
                out_ += ',';
            }
            if (indented) {
                out_ += '\n';
                indent(depth + 1);
            }
            writeItem(items[position]);
        }
        if (indented) {
            out_ += '\n';
            // The closing bracket lines up with the line that holds its opening bracket.
            indent(depth);
        }
        out_ += close;
    }

    // For example, depth 3 gives 6 spaces.
    void indent(int depth) { out_.append(static_cast<std::size_t>(depth * kIndentWidth), ' '); }

    // Text that is not UTF-8 can only come from a value built in code; it is written with U+FFFD
    // in place of each malformed byte, so that the output is always a document that parses.
    void quote(std::string_view text) {
        // Copies bytes that need no change in runs, and flushes the pending run before each escape
        // or replacement.
        out_ += '"';
        std::size_t index = 0;
        std::size_t runStart = 0;
        while (index < text.size()) {
            const auto byte = static_cast<unsigned char>(text[index]);
            if (needsNoEscape(byte)) {
                ++index;
                continue;
            }
            if (byte >= 0x80) {
                const std::size_t length = json_text::utf8SequenceLength(text, index);
                if (length != 0) {
                    index += length; // well-formed: stays in the run
                    continue;
                }
            }
            out_.append(text.substr(runStart, index - runStart));
            if (byte >= 0x80) {
                // Each malformed byte is replaced and skipped on its own, so ASCII after it
                // survives: a 0xFF between a and b prints as a, U+FFFD, b.
                out_ += kReplacementCharacter;
            } else {
                quoteASCII(static_cast<char>(byte));
            }
            runStart = ++index;
        }
        out_.append(text.substr(runStart));
        out_ += '"';
    }

    // Printable ASCII written as it is (the slash depends on the chosen style).
    static bool needsNoEscape(unsigned char byte) {
        // 0x7F counts as printable here and is written raw. '/' is excluded so that quoteASCII can
        // apply the slash style.
        return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\' && byte != '/';
    }

    void quoteASCII(char character) {
        switch (character) {
        case '"':
            out_ += "\\\"";
            return;
        case '\\':
            out_ += "\\\\";
            return;
        case '\b':
            out_ += "\\b";
            return;
        case '\t':
            out_ += "\\t";
            return;
        case '\n':
            out_ += "\\n";
            return;
        case '\f':
            out_ += "\\f";
            return;
        case '\r':
            out_ += "\\r";
            return;
        case '/':
            // formatted always passes plain, so only compact output can escape slashes.
            out_ += slashes_ == OrderedJSON::Slashes::escaped ? "\\/" : "/";
            return;
        default:
            break;
        }
        if (static_cast<unsigned char>(character) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(character));
            out_ += escaped;
            return;
        }
        out_ += character;
    }

    Layout layout_;
    OrderedJSON::Slashes slashes_;
    std::string out_;
};

std::string OrderedJSON::formatted() const {
    return OrderedJSONPrinter{OrderedJSONPrinter::Layout::indented, Slashes::plain}.print(*this);
}

std::string OrderedJSON::compact(Slashes slashes) const {
    return OrderedJSONPrinter{OrderedJSONPrinter::Layout::compact, slashes}.print(*this);
}

} // namespace tarnel
