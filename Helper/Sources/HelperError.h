// The one error type of the helper's system adapters, and the one place that turns each failure
// into the text the application receives and the log shows.
#pragma once

#include "ClosedLid/ClosedLidError.h"

#include <expected>
#include <string>

namespace tarnel {

enum class HelperErrorKind {
    toolFailed,     // status: the tool's exit status (or signal); detail: everything it printed
    toolNotStarted, // status: errno; subject: the tool's path
    toolTimedOut,   // subject: the tool's path
    busFailed,      // subject: the D-Bus error name; detail: its message
    fileFailed,     // status: errno; subject: the file's path
};

struct HelperError {
    HelperErrorKind kind;
    int status = 0;
    std::string subject;
    std::string detail;

    friend bool operator==(const HelperError&, const HelperError&) = default;
};

template <typename T>
using HelperResult = std::expected<T, HelperError>;

std::string describe(const HelperError& error);

inline ClosedLidError toClosedLidError(const HelperError& error) {
    return ClosedLidError{describe(error)};
}

// The same result with the error turned into the engine's error type.
template <typename T>
ClosedLidResult<T> forEngine(HelperResult<T> result) {
    if (!result) {
        return std::unexpected(toClosedLidError(result.error()));
    }
    if constexpr (std::is_void_v<T>) {
        return {};
    } else {
        return std::move(*result);
    }
}

} // namespace tarnel
