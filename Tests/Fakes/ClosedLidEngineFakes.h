// Recording fakes of the closed-lid engine's setting, store and lease clock.
#pragma once

#include "ClosedLid/LeaseClock.h"
#include "ClosedLid/SleepOverrideRecordStoring.h"
#include "ClosedLid/SleepSettingControlling.h"

#include <optional>
#include <vector>

namespace tarnel::test {

// A write is recorded in `writes` even when it fails, but only a successful write changes `value`,
// so a test can tell attempted writes from applied ones; reads are counted whether or not they
// fail.
class FakeSleepSetting final : public SleepSettingControlling {
public:
    bool value = false;
    std::optional<ClosedLidError> readFailure;
    std::optional<ClosedLidError> writeFailure;
    int reads = 0;
    std::vector<bool> writes;

    ClosedLidResult<bool> readSleepDisabled() override {
        ++reads;
        if (readFailure) {
            return std::unexpected(*readFailure);
        }
        return value;
    }
    ClosedLidResult<void> writeSleepDisabled(bool disabled) override {
        writes.push_back(disabled);
        if (writeFailure) {
            return std::unexpected(*writeFailure);
        }
        value = disabled;
        return {};
    }
};

// Loading never fails and returns whatever was last saved; saves and removes are counted on every
// call, failed ones included, and leave `saved` untouched when their failure is set.
class FakeRecordStore final : public SleepOverrideRecordStoring {
public:
    std::optional<SleepOverrideRecord> saved;
    std::optional<ClosedLidError> saveFailure;
    std::optional<ClosedLidError> removeFailure;
    int loads = 0;
    int saves = 0;
    int removes = 0;

    std::optional<SleepOverrideRecord> load() override {
        ++loads;
        return saved;
    }
    ClosedLidResult<void> save(const SleepOverrideRecord& record) override {
        ++saves;
        if (saveFailure) {
            return std::unexpected(*saveFailure);
        }
        saved = record;
        return {};
    }
    ClosedLidResult<void> remove() override {
        ++removes;
        if (removeFailure) {
            return std::unexpected(*removeFailure);
        }
        saved.reset();
        return {};
    }
};

class ManualLeaseClock final : public LeaseClock {
public:
    // Starts one hour after the lease clock's epoch and moves only through `advance`.
    LeaseInstant current{std::chrono::hours{1}};

    LeaseInstant now() const override { return current; }
    void advance(LeaseDuration by) { current += by; }
};

} // namespace tarnel::test
