// Reads the hook's payload: the relay tool's whole standard input, up to its end.
#pragma once

#include <expected>
#include <string>

namespace tarnel {

enum class StandardInputError {
    unreadable, // descriptor closed, not readable (a directory, say) or a read error midway
};

// A read error midway gives no input at all: a truncated payload is not worth relaying.
std::expected<std::string, StandardInputError> readStandardInput();

} // namespace tarnel
