#include "ClosedLid/ClosedLidHelperEngine.h"

#include <chrono>
#include <utility>

namespace tarnel {

namespace {
// true once restored; g++ 12's std::expected has no transform().
ClosedLidResult<bool> restoredOrError(ClosedLidResult<void> restored) {
    if (!restored) {
        return std::unexpected(restored.error());
    }
    return true;
}
} // namespace

Date ClosedLidHelperEngine::currentDate() {
    return std::chrono::time_point_cast<Seconds>(std::chrono::system_clock::now());
}

ClosedLidHelperEngine::ClosedLidHelperEngine(SleepSettingControlling& setting,
                                             SleepOverrideRecordStoring& store,
                                             const LeaseClock& clock, DateSource date,
                                             LeaseDuration leaseTimeout)
    : ledger_(store.load()), setting_(setting), store_(store), clock_(clock),
      date_(std::move(date)), leaseTimeout_(leaseTimeout) {}

ClosedLidResult<bool> ClosedLidHelperEngine::recoverIfNeeded() {
    if (!ledger_.needsRecovery()) {
        return false;
    }
    return restoredOrError(restore());
}

ClosedLidResult<void> ClosedLidHelperEngine::enable() {
    const bool wasApplied = isApplied();
    const auto current = setting_.readSleepDisabled();
    if (!current) {
        return std::unexpected(current.error());
    }
    const SleepOverrideRecord record = ledger_.prepareApply(*current, date_());
    if (wasApplied) {
        // The saved copy already holds the first value; a failure here undoes nothing of it.
        if (auto written = setting_.writeSleepDisabled(true); !written) {
            return written;
        }
    } else if (auto applied = applyFirstOverride(record); !applied) {
        return applied;
    }
    renewLease();
    return {};
}

// Write-ahead: the record is saved before the setting changes, and dropped again when the change
// did not happen, so that no saved record claims an override that never was.
ClosedLidResult<void> ClosedLidHelperEngine::applyFirstOverride(const SleepOverrideRecord& record) {
    auto result = store_.save(record);
    if (result) {
        result = setting_.writeSleepDisabled(true);
    }
    if (!result) {
        ledger_ = SleepOverrideLedger{};
        (void)store_.remove();
    }
    return result;
}

ClosedLidResult<void> ClosedLidHelperEngine::restore() {
    if (!ledger_.record()) {
        lease_.reset();
        return {};
    }
    if (auto written = setting_.restoreSleepDisabled(ledger_.record()->originalSleepDisabled);
        !written) {
        return written;
    }
    ledger_.prepareRestore();
    lease_.reset();
    // A record that survives a failed removal is restored once more at the next start, which
    // writes the same value again: harmless.
    return store_.remove();
}

bool ClosedLidHelperEngine::heartbeat() {
    if (!isApplied()) {
        return false;
    }
    renewLease();
    return true;
}

ClosedLidResult<bool> ClosedLidHelperEngine::enforceLease() {
    if (!isApplied()) {
        return false;
    }
    if (!lease_) {
        // Left by a recovery that failed at start: the application gets a full lease to claim it.
        renewLease();
        return false;
    }
    if (!lease_->isExpired(clock_.now())) {
        return false;
    }
    return restoredOrError(restore());
}

void ClosedLidHelperEngine::renewLease() {
    const LeaseInstant now = clock_.now();
    if (lease_) {
        lease_->renew(now);
    } else {
        lease_.emplace(now, leaseTimeout_);
    }
}

} // namespace tarnel
