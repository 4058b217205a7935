// What a failed call of the closed-lid adapters tells its caller: the failure's text, passed on
// unchanged by the engine to the application and to the log.
#pragma once

#include <expected>
#include <string>

namespace tarnel {

struct ClosedLidError {
    std::string description;

    friend bool operator==(const ClosedLidError&, const ClosedLidError&) = default;
};

template <typename T>
using ClosedLidResult = std::expected<T, ClosedLidError>;

} // namespace tarnel
