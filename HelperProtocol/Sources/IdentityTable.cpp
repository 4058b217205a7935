/*
 * Looks up one key of a build identity table and stops the process, after one line on stderr,
 * unless it finds a non-empty text there.
 */
#include "IdentityTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tarnel {
namespace {

[[noreturn]] void stopForKey(std::string_view key, const char* problem) noexcept {
    std::fprintf(stderr, "tarnel: build identity key \"%.*s\" %s\n", static_cast<int>(key.size()),
                 key.data(), problem);
    std::abort();
}

} // namespace

std::string_view requireIdentityText(IdentityTable table, std::string_view key) noexcept {
    // With duplicate keys the first entry wins, and a later one is never looked at.
    const auto entry = std::ranges::find(table, key, &IdentityEntry::key);
    if (entry == table.end()) {
        stopForKey(key, "is missing");
    }
    if (!entry->isText) {
        stopForKey(key, "is not a text");
    }
    if (entry->text.empty()) {
        stopForKey(key, "is empty");
    }
    return entry->text;
}

} // namespace tarnel
