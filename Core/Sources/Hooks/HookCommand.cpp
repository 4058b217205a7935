#include "Hooks/HookCommand.h"

namespace tarnel::hooks {

namespace {

constexpr std::string_view kBlanks = " \t\n";
// Unquoted, these end a word even without a blank before them.
constexpr std::string_view kOperators = ";&|<>()";
// Inside double quotes a backslash escapes only these; before any other character it stays.
constexpr std::string_view kEscapableInDoubleQuotes = "$`\"\\\n";

bool isOneOf(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}

// Reads one quoted stretch that opens at `at`; returns the index just past its closing quote, or
// nothing when the line ends inside it.
std::optional<std::size_t> readQuoted(std::string_view line, std::size_t at, std::string& word) {
    const char quote = line[at++];
    while (at < line.size() && line[at] != quote) {
        if (quote == '"' && line[at] == '\\' && at + 1 < line.size() &&
            isOneOf(line[at + 1], kEscapableInDoubleQuotes)) {
            if (line[at + 1] != '\n') { // an escaped line break joins the lines
                word += line[at + 1];
            }
            at += 2;
            continue;
        }
        word += line[at++];
    }
    if (at == line.size()) {
        return std::nullopt;
    }
    return at + 1;
}

} // namespace

std::optional<std::string> programOf(std::string_view line) {
    std::size_t at = line.find_first_not_of(kBlanks);
    std::string word;
    bool quoted = false;
    while (at < line.size() && !isOneOf(line[at], kBlanks) && !isOneOf(line[at], kOperators)) {
        const char c = line[at];
        if (c == '\'' || c == '"') {
            const auto after = readQuoted(line, at, word);
            if (!after) {
                return std::nullopt;
            }
            at = *after;
            quoted = true;
        } else if (c == '\\' && at + 1 < line.size()) {
            if (line[at + 1] != '\n') {
                word += line[at + 1];
            }
            at += 2;
        } else {
            word += c;
            ++at;
        }
    }
    if (word.empty() && !quoted) {
        return std::nullopt;
    }
    return word;
}

std::string_view fileNameOf(std::string_view program) {
    const auto slash = program.rfind('/');
    return slash == std::string_view::npos ? program : program.substr(slash + 1);
}

} // namespace tarnel::hooks
