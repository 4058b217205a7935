#include "Hooks/HookCommand.h"

#include <algorithm>

namespace tarnel::hooks {

namespace {

constexpr std::string_view kBlanks = " \t\n";
// Unquoted, these end a word even without a blank before them.
constexpr std::string_view kOperators = ";&|<>()";
// Inside double quotes a backslash escapes only these; before any other character it stays.
constexpr std::string_view kEscapableInDoubleQuotes = "$`\"\\\n";
// A backslash before a line break: the shell takes both away before it reads words at all.
constexpr std::string_view kLineContinuation = "\\\n";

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

// Where the first word starts: past blanks, empty lines, line continuations and comment lines,
// none of which the shell runs.
std::size_t firstWordStart(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size()) {
        if (isOneOf(line[at], kBlanks)) {
            ++at;
        } else if (line.substr(at).starts_with(kLineContinuation)) {
            at += kLineContinuation.size();
        } else if (line[at] == '#') {
            at = std::min(line.find('\n', at), line.size());
        } else {
            break;
        }
    }
    return at;
}

// Whether the rest of the command that the first word begins, from `at` to the first line break
// outside quotes, closes every quote it opens. The shell reads a whole line before it runs any of
// it, so a quote left open there runs nothing at all; lines after it have already been run.
bool closesItsQuotes(std::string_view line, std::size_t at) {
    std::string ignored;
    bool wordStart = true;
    while (at < line.size()) {
        const char c = line[at];
        if (c == '\n') {
            return true;
        }
        if (c == '\\') {
            // Escaped, or joining the lines (which leaves a word start as it was): no quote.
            wordStart = wordStart && line.substr(at).starts_with(kLineContinuation);
            at += 2;
        } else if (c == '\'' || c == '"') {
            const auto after = readQuoted(line, at, ignored);
            if (!after) {
                return false;
            }
            at = *after;
            wordStart = false;
        } else if (c == '#' && wordStart) {
            // A comment runs to the line break that ends the command.
            return true;
        } else {
            wordStart = isOneOf(c, kBlanks) || isOneOf(c, kOperators);
            ++at;
        }
    }
    return true;
}

} // namespace

std::optional<std::string> programOf(std::string_view line) {
    std::size_t at = firstWordStart(line);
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
    if ((word.empty() && !quoted) || !closesItsQuotes(line, at)) {
        return std::nullopt;
    }
    return word;
}

std::string_view fileNameOf(std::string_view program) {
    const auto slash = program.rfind('/');
    return slash == std::string_view::npos ? program : program.substr(slash + 1);
}

} // namespace tarnel::hooks
