// The key/value table of build identity compiled into each deliverable, and the one way to read it:
// a key that is missing, not a text or empty stops the process, since nothing can be derived
// without it.
#pragma once

#include <span>
#include <string_view>

namespace tarnel {

struct IdentityEntry {
    std::string_view key;
    std::string_view text;
    // Generated tables hold only texts; a hand-made table can hold a value of another kind.
    bool isText = true;
};

using IdentityTable = std::span<const IdentityEntry>;

// The running deliverable's own table, defined by the file that tarnel_add_identity() generates.
IdentityTable buildIdentityTable() noexcept;

// The text under `key`; writes one line to stderr and aborts when it is missing, not a text or
// empty. Blanks are kept as they are: a text of blanks counts as present.
std::string_view requireIdentityText(IdentityTable table, std::string_view key) noexcept;

} // namespace tarnel
