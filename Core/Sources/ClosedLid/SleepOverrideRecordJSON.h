// The JSON form of the write-ahead record, which is the whole content of the helper's state file.
#pragma once

#include "ClosedLid/SleepOverrideRecord.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// {"originalSleepDisabled":<bool>,"appliedAt":<seconds since 2001-01-01 UTC>}: compact, without
// a final line break.
std::string encodeSleepOverrideRecord(const SleepOverrideRecord& record);

// Absent when the text is not JSON, not an object, or lacks either member with its type. Members
// are found by key; others are ignored.
std::optional<SleepOverrideRecord> decodeSleepOverrideRecord(std::string_view text);

} // namespace tarnel
