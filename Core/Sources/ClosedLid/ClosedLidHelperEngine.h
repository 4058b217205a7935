// The helper's decision core for closed-lid mode: disables system sleep on request and guarantees
// that the earlier setting comes back, through a write-ahead record (against crashes) and a lease
// (against an application that went away). It makes no system calls itself.
#pragma once

#include "ClosedLid/ClosedLidError.h"
#include "ClosedLid/ClosedLidLease.h"
#include "ClosedLid/LeaseClock.h"
#include "ClosedLid/SleepOverrideLedger.h"
#include "ClosedLid/SleepOverrideRecordStoring.h"
#include "ClosedLid/SleepSettingControlling.h"
#include "Time/Date.h"

#include <functional>
#include <optional>

namespace tarnel {

// Not safe for concurrent use: the helper calls it from one thread only. Failures are those of
// the setting and the store, passed on unchanged.
class ClosedLidHelperEngine {
public:
    using Lease = ClosedLidLease<LeaseInstant>;
    using DateSource = std::function<Date()>;

    static Date currentDate();

    // Loads the saved record once; an override found there counts as applied, without a lease,
    // until recoverIfNeeded() puts the setting back.
    ClosedLidHelperEngine(SleepSettingControlling& setting, SleepOverrideRecordStoring& store,
                          const LeaseClock& clock, DateSource date = currentDate,
                          LeaseDuration leaseTimeout = Lease::defaultTimeout);

    bool isApplied() const { return ledger_.needsRecovery(); }
    const std::optional<Lease>& lease() const { return lease_; }

    // True when an override left behind by an earlier run was restored.
    ClosedLidResult<bool> recoverIfNeeded();
    ClosedLidResult<void> enable();
    ClosedLidResult<void> restore();
    // True (lease renewed) while an override is applied.
    bool heartbeat();
    // True when the lease had run out and the setting was restored.
    ClosedLidResult<bool> enforceLease();

private:
    ClosedLidResult<void> applyFirstOverride(const SleepOverrideRecord& record);
    void renewLease();

    SleepOverrideLedger ledger_;
    std::optional<Lease> lease_;
    SleepSettingControlling& setting_;
    SleepOverrideRecordStoring& store_;
    const LeaseClock& clock_;
    DateSource date_;
    LeaseDuration leaseTimeout_;
};

} // namespace tarnel
