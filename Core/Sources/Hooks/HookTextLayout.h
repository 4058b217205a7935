// Where each value of a JSON text lies, and the splicing that edits such a text in place: entries
// are appended beside their neighbours in the neighbours' own style or cut out with their
// separators, and every other byte stays exactly as the user wrote it.
#pragma once

#include "JSON/OrderedJSON.h"
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel::hooks {

// One value's bytes [begin, end); for an object or an array, where each entry starts (a member's
// key or an element's first byte) and the layout of each entry's value, in source order.
struct LayoutNode {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<std::size_t> entryBegins;
    std::vector<std::size_t> keyEnds; // objects only: just past each key's closing quote
    std::vector<LayoutNode> values;
};

// The layout of a text that the JSON parser has already accepted; none when the text is not one
// JSON value surrounded by white space.
std::optional<LayoutNode> scanLayout(std::string_view text);

// Replace the bytes [begin, end) with `replacement`; an insertion has begin == end.
struct TextEdit {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string replacement;
};

// How new entries are written so that they read like the file around them.
struct TextStyle {
    std::string newline = "\n";
    std::string indentUnit = "  ";
    std::string colon = ": ";
    bool multiline = true; // a document on one line gets its new entries on that line too
};

TextStyle detectStyle(std::string_view text, const LayoutNode& root);

// A member (with a key) or an element (without) to append to a container.
struct NewEntry {
    std::optional<std::string> key;
    OrderedJSON value;
};

TextEdit appendingEntries(std::string_view text, const LayoutNode& container,
                          const std::vector<NewEntry>& entries, const TextStyle& style);

// Cuts out the entries flagged in `removed` (one flag per entry) with the separators that belong
// to them, so that what remains is laid out as if they had never been there.
std::vector<TextEdit> removingEntries(const LayoutNode& container,
                                      const std::vector<bool>& removed);

// Applies edits that do not overlap, in any order.
std::string applyEdits(std::string_view text, std::vector<TextEdit> edits);

} // namespace tarnel::hooks
