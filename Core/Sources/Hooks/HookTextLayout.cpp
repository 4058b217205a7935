/*
 * LayoutScanner walks a JSON text once and builds a LayoutNode tree of byte offsets for each
 * value, entry start and key end. detectStyle reads line breaks, indent unit and colon spacing
 * from the root's first entry. appendingEntries and removingEntries turn a container node and that
 * style into TextEdits, and applyEdits splices them into the text. Every offset refers to the
 * exact string that was scanned, so scanning, editing and applying must all use the same text.
 */
#include "Hooks/HookTextLayout.h"

#include <algorithm>

namespace tarnel::hooks {
namespace {

// JSON's four insignificant white-space bytes only; the Unicode spaces that isBlank accepts do not
// count here.
bool isJSONSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Indentation only, so lineIndent stops at the line's first content byte.
bool isIndentSpace(char c) {
    return c == ' ' || c == '\t';
}

// A forward scanner over text the parser has accepted; it only finds boundaries, so it checks
// just enough to stop cleanly if that promise is ever broken.
class LayoutScanner {
public:
    explicit LayoutScanner(std::string_view text) : text_(text) {}

    // Anything but white space after the root value fails the scan, e.g. two values side by side.
    std::optional<LayoutNode> document() {
        skipSpace();
        auto root = value();
        skipSpace();
        if (!root || index_ != text_.size()) {
            return std::nullopt;
        }
        return root;
    }

private:
    std::optional<LayoutNode> value() {
        if (index_ >= text_.size()) {
            return std::nullopt;
        }
        // The first byte picks the kind; everything else, including numbers, true, false and null,
        // is an atom that ends at a separator.
        switch (text_[index_]) {
        case '{':
            return container('}', true);
        case '[':
            return container(']', false);
        case '"':
            return scalar([this] { return skipString(); });
        default:
            return scalar([this] { return skipAtom(); });
        }
    }

    template <typename Skip>
    std::optional<LayoutNode> scalar(Skip skip) {
        LayoutNode node;
        node.begin = index_;
        if (!skip()) {
            return std::nullopt;
        }
        node.end = index_;
        return node;
    }

    // A comma after an entry is consumed when present but not required, since the parser has
    // already accepted the text; reaching the end without the closing bracket gives none.
    std::optional<LayoutNode> container(char close, bool isObject) {
        LayoutNode node;
        node.begin = index_++;
        skipSpace();
        while (index_ < text_.size() && text_[index_] != close) {
            if (!entry(node, isObject)) {
                return std::nullopt;
            }
            skipSpace();
            if (index_ < text_.size() && text_[index_] == ',') {
                ++index_;
                skipSpace();
            }
        }
        if (index_ >= text_.size()) {
            return std::nullopt;
        }
        // end is one past the closing bracket, so [begin, end) spans the whole container, brackets
        // included.
        node.end = ++index_;
        return node;
    }

    bool entry(LayoutNode& node, bool isObject) {
        // An entry starts at its key, or for an array at its value's first byte; removingEntries
        // cuts from one entry start to the next.
        node.entryBegins.push_back(index_);
        if (isObject) {
            if (!skipString()) {
                return false;
            }
            // Recorded before the space and the colon, so detectStyle can take the colon's exact
            // text from here up to the value.
            node.keyEnds.push_back(index_);
            skipSpace();
            if (index_ >= text_.size() || text_[index_] != ':') {
                return false;
            }
            ++index_;
            skipSpace();
        }
        auto child = value();
        if (!child) {
            return false;
        }
        node.values.push_back(std::move(*child));
        return true;
    }

    bool skipString() {
        if (index_ >= text_.size() || text_[index_] != '"') {
            return false;
        }
        for (++index_; index_ < text_.size(); ++index_) {
            if (text_[index_] == '\\') {
                ++index_;
            } else if (text_[index_] == '"') {
                ++index_;
                return true;
            }
        }
        return false;
    }

    // A number or a literal: everything up to the next separator.
    bool skipAtom() {
        const std::size_t start = index_;
        while (index_ < text_.size() && !isJSONSpace(text_[index_]) && text_[index_] != ',' &&
               text_[index_] != ']' && text_[index_] != '}') {
            ++index_;
        }
        // An empty atom means a separator stands where a value should, e.g. the second comma in
        // [1,,2].
        return index_ > start;
    }

    void skipSpace() {
        while (index_ < text_.size() && isJSONSpace(text_[index_])) {
            ++index_;
        }
    }

    std::string_view text_;
    std::size_t index_ = 0;
};

// The white space that runs up to `position`.
std::string_view spaceBefore(std::string_view text, std::size_t position) {
    // Walks back over JSON white space; for {\n  "a": 1} and the position of the key's quote it
    // gives a line break followed by two spaces.
    std::size_t start = position;
    while (start > 0 && isJSONSpace(text[start - 1])) {
        --start;
    }
    return text.substr(start, position - start);
}

// The indentation of the line on which `position` stands.
std::string lineIndent(std::string_view text, std::size_t position) {
    // The indent is taken from the start of the line, not from `position`, so a container opened
    // mid-line takes the indent of its whole line; with no earlier break the line starts at 0.
    const std::size_t newline = text.rfind('\n', position);
    std::size_t start = newline == std::string_view::npos ? 0 : newline + 1;
    std::size_t end = start;
    while (end < text.size() && isIndentSpace(text[end])) {
        ++end;
    }
    return std::string(text.substr(start, end - start));
}

// After a member line's indentation and quoted key, the ": " that the canonical printer wrote.
std::size_t canonicalColonAt(std::string_view line) {
    // Only lines produced by the canonical formatter come here. The result is the offset just past
    // the key's closing quote when ": " follows it, otherwise npos, so array elements and closing
    // brackets keep their text.
    std::size_t index = 0;
    while (index < line.size() && line[index] == ' ') {
        ++index;
    }
    if (index >= line.size() || line[index] != '"') {
        return std::string_view::npos;
    }
    for (++index; index < line.size(); ++index) {
        if (line[index] == '\\') {
            ++index;
        } else if (line[index] == '"') {
            return line.substr(index + 1).starts_with(": ") ? index + 1 : std::string_view::npos;
        }
    }
    return std::string_view::npos;
}

// The canonical printer indents by two spaces per level; a line of it moved to `indent` and to
// the file's own unit, line breaks and colons.
constexpr std::size_t kCanonicalIndentWidth = 2;

std::string restyledLine(std::string_view line, const std::string& indent, const TextStyle& style) {
    std::string out = indent;
    std::size_t spaces = 0;
    while (spaces < line.size() && line[spaces] == ' ') {
        ++spaces;
    }
    // Each two leading spaces become one indentUnit; e.g. the line     "b": 1 with indent and unit
    // both a tab becomes three tabs, "b", the file's colon, then 1.
    for (std::size_t level = 0; level < spaces / kCanonicalIndentWidth; ++level) {
        out += style.indentUnit;
    }
    const std::size_t colon = canonicalColonAt(line);
    if (colon == std::string_view::npos) {
        out += line.substr(spaces);
    } else {
        out += line.substr(spaces, colon - spaces);
        out += style.colon;
        out += line.substr(colon + 2);
    }
    return out;
}

// On one line the compact form is used; otherwise the formatted form is split at each line break
// and rebuilt with the file's own newline.
std::string renderValue(const OrderedJSON& value, const std::string& indent, bool multiline,
                        const TextStyle& style) {
    if (!multiline) {
        return value.compact();
    }
    const std::string formatted = value.formatted();
    std::string out;
    std::size_t start = 0;
    for (bool first = true;; first = false) {
        const std::size_t newline = formatted.find('\n', start);
        const std::string_view line = std::string_view(formatted).substr(
            start, newline == std::string::npos ? std::string::npos : newline - start);
        // The first line continues the entry's own line, right after the key, so it is not
        // indented; later lines are moved to sit under `indent`.
        out += first ? std::string(line) : style.newline + restyledLine(line, indent, style);
        if (newline == std::string::npos) {
            return out;
        }
        start = newline + 1;
    }
}

// The key is written as a JSON string so that it is escaped; on one line the colon is a bare ":"
// whatever the detected style.
std::string renderEntry(const NewEntry& entry, const std::string& indent, bool multiline,
                        const TextStyle& style) {
    std::string out;
    if (entry.key) {
        out = OrderedJSON::string(*entry.key).compact() + (multiline ? style.colon : ":");
    }
    return out + renderValue(entry.value, indent, multiline, style);
}

// Replaces everything between the brackets, including white space such as the space in { }.
// Entries go one unit deeper than the line holding the opening bracket, and the closing bracket
// returns to that line's indent.
TextEdit appendingToEmpty(std::string_view text, const LayoutNode& container,
                          const std::vector<NewEntry>& entries, const TextStyle& style) {
    TextEdit edit{container.begin + 1, container.end - 1, {}};
    const std::string outer = lineIndent(text, container.begin);
    const std::string inner = outer + style.indentUnit;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (index > 0) {
            edit.replacement += ",";
        }
        if (style.multiline) {
            edit.replacement += style.newline + inner;
        }
        edit.replacement += renderEntry(entries[index], inner, style.multiline, style);
    }
    if (style.multiline) {
        edit.replacement += style.newline + outer;
    }
    return edit;
}

} // namespace

std::optional<LayoutNode> scanLayout(std::string_view text) {
    return LayoutScanner(text).document();
}

TextStyle detectStyle(std::string_view text, const LayoutNode& root) {
    TextStyle style;
    const std::size_t newline = text.find('\n');
    // Only the first line break decides: CRLF when a carriage return precedes it.
    if (newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r') {
        style.newline = "\r\n";
    }
    if (root.entryBegins.empty()) {
        return style; // nothing to imitate: the canonical layout
    }
    // The space before the root's first entry: a line break in it means one entry per line, and
    // whatever follows the last break becomes the indent unit; e.g. {, a line break, a tab, then
    // "a": 1 gives a tab as the unit.
    const std::string_view lead = spaceBefore(text, root.entryBegins.front());
    const std::size_t lastBreak = lead.rfind('\n');
    style.multiline = lastBreak != std::string_view::npos;
    // A break with nothing after it keeps the default two-space unit.
    if (style.multiline && lastBreak + 1 < lead.size()) {
        style.indentUnit = std::string(lead.substr(lastBreak + 1));
    }
    if (!root.keyEnds.empty()) {
        const std::size_t keyEnd = root.keyEnds.front();
        // The colon is everything between the first key and its value, e.g. " : " in "a" : 1; an
        // array root or an empty object keeps ": ".
        style.colon = std::string(text.substr(keyEnd, root.values.front().begin - keyEnd));
    }
    return style;
}

TextEdit appendingEntries(std::string_view text, const LayoutNode& container,
                          const std::vector<NewEntry>& entries, const TextStyle& style) {
    if (container.entryBegins.empty()) {
        return appendingToEmpty(text, container, entries, style);
    }
    // The separator before the last entry, reused so new entries sit where a next one would.
    const std::string_view separator = spaceBefore(text, container.entryBegins.back());
    const std::size_t lastBreak = separator.rfind('\n');
    const bool multiline = lastBreak != std::string_view::npos;
    const std::string indent = multiline ? std::string(separator.substr(lastBreak + 1)) : "";
    // The insertion goes right after the last value, and each new entry brings a comma and the
    // copied separator; e.g. appending 3 to [1, a break, two spaces, 2, a break, ] gives
    // ,<break><two spaces>3 before the final break. The separator, not style.multiline, decides
    // whether the entry is laid out on several lines.
    TextEdit edit{container.values.back().end, container.values.back().end, {}};
    for (const NewEntry& entry : entries) {
        edit.replacement += ",";
        edit.replacement += separator;
        edit.replacement += renderEntry(entry, indent, multiline, style);
    }
    return edit;
}

// `removed` must hold one flag per entry of `container`.
std::vector<TextEdit> removingEntries(const LayoutNode& container,
                                      const std::vector<bool>& removed) {
    const std::size_t count = container.entryBegins.size();
    const auto kept = std::ranges::find(removed, false);
    // When every entry goes, the whole inside of the brackets is cleared, white space included, so
    // [ 1, 2 ] becomes [].
    if (kept == removed.end()) {
        return {TextEdit{container.begin + 1, container.end - 1, {}}};
    }
    // Removals before the last kept entry cut from their own start to the next entry's start,
    // taking their comma and the space after it; removing 1 from [1, 2, 3] cuts "1, " and leaves
    // [2, 3].
    std::size_t lastKept = 0;
    for (std::size_t index = 0; index < count; ++index) {
        if (!removed[index]) {
            lastKept = index;
        }
    }
    std::vector<TextEdit> edits;
    for (std::size_t index = 0; index < lastKept; ++index) {
        if (removed[index]) {
            edits.push_back({container.entryBegins[index], container.entryBegins[index + 1], {}});
        }
    }
    // E.g. removing 3 from [1, 2, 3] cuts ", 3" from the end of 2 to the end of 3, which leaves
    // [1, 2].
    if (lastKept + 1 < count) {
        // A trailing run takes the comma before it; the break before the closing bracket stays.
        edits.push_back({container.values[lastKept].end, container.values[count - 1].end, {}});
    }
    return edits;
}

// Sorting by start lets the untouched stretches between edits be copied in order; the stable sort
// keeps two insertions at the same point in the order they were given.
std::string applyEdits(std::string_view text, std::vector<TextEdit> edits) {
    std::ranges::stable_sort(edits, {}, &TextEdit::begin);
    std::string out;
    std::size_t position = 0;
    for (const TextEdit& edit : edits) {
        out += text.substr(position, edit.begin - position);
        out += edit.replacement;
        position = edit.end;
    }
    out += text.substr(position);
    return out;
}

} // namespace tarnel::hooks
