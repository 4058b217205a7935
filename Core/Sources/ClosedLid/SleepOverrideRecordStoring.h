// Where the write-ahead record of the closed-lid override survives a crash of the helper.
#pragma once

#include "ClosedLid/ClosedLidError.h"
#include "ClosedLid/SleepOverrideRecord.h"

#include <optional>

namespace tarnel {

class SleepOverrideRecordStoring {
public:
    virtual ~SleepOverrideRecordStoring() = default;
    // Absent when nothing is saved or what is saved cannot be read: a damaged record counts as
    // none.
    virtual std::optional<SleepOverrideRecord> load() = 0;
    // Replaces any earlier record.
    virtual ClosedLidResult<void> save(const SleepOverrideRecord& record) = 0;
    // Deleting a record that does not exist succeeds.
    virtual ClosedLidResult<void> remove() = 0;
};

} // namespace tarnel
