// Where the shortcut's stored entry lives: one JSON value under one key of the application's user
// defaults. The preferences store implements it; the shortcut needs nothing else of that store.
#pragma once

#include "JSON/OrderedJSON.h"
#include <expected>
#include <optional>
#include <string_view>

namespace tarnel {

enum class ShortcutEntryWriteError { notWritten };

class GlobalShortcutEntryStoring {
public:
    virtual ~GlobalShortcutEntryStoring() = default;
    // Absent when the user defaults hold nothing under `key`.
    virtual std::optional<OrderedJSON> entry(std::string_view key) const = 0;
    virtual std::expected<void, ShortcutEntryWriteError> setEntry(std::string_view key,
                                                                  const OrderedJSON& value) = 0;
    // False while the user defaults hold something that could not be read: a write that is no
    // choice of the user's (the first entry) waits rather than replace it.
    virtual bool isSound() const = 0;
};

} // namespace tarnel
