// The in-memory bookkeeping of the closed-lid override: whether one is in force and which value of
// the sleep setting it must put back.
#pragma once

#include "ClosedLid/SleepOverrideRecord.h"

#include <optional>

namespace tarnel {

class SleepOverrideLedger {
public:
    explicit SleepOverrideLedger(std::optional<SleepOverrideRecord> persisted = std::nullopt)
        : record_(std::move(persisted)) {}

    const std::optional<SleepOverrideRecord>& record() const { return record_; }
    bool needsRecovery() const { return record_.has_value(); }

    // The record in force; a new one from the arguments only when none is, so that repeated
    // overrides keep the value from before the first.
    SleepOverrideRecord prepareApply(bool currentValue, Date now);

    // The value to put back (absent when nothing is recorded); forgets the record.
    std::optional<bool> prepareRestore();

    friend bool operator==(const SleepOverrideLedger&, const SleepOverrideLedger&) = default;

private:
    std::optional<SleepOverrideRecord> record_;
};

} // namespace tarnel
