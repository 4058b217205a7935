/*
 * Keeps at most one override record. An apply stores the original setting only the first time, and
 * a restore hands that value back once and clears it.
 */
#include "ClosedLid/SleepOverrideLedger.h"

namespace tarnel {

SleepOverrideRecord SleepOverrideLedger::prepareApply(bool currentValue, Date now) {
    if (!record_) {
        record_ = SleepOverrideRecord{.originalSleepDisabled = currentValue, .appliedAt = now};
    }
    return *record_;
}

std::optional<bool> SleepOverrideLedger::prepareRestore() {
    std::optional<bool> original;
    if (record_) {
        original = record_->originalSleepDisabled;
    }
    record_.reset();
    return original;
}

} // namespace tarnel
