// The helper's "sleep disabled" setting on Linux: a logind block inhibitor on sleep and on the lid
// switch, held by the helper. Holding its descriptor disables sleep; closing it restores sleep, and
// the kernel closes it for us if the helper dies.
#pragma once

#include "ClosedLid/SleepSettingControlling.h"
#include "HelperError.h"

#include <string>

namespace tarnel {

class LogindSleepInhibitor final : public SleepSettingControlling {
public:
    // `who` names the holder in logind's list of inhibitors.
    LogindSleepInhibitor(std::string busAddress, std::string who);
    ~LogindSleepInhibitor() override;
    LogindSleepInhibitor(const LogindSleepInhibitor&) = delete;
    LogindSleepInhibitor& operator=(const LogindSleepInhibitor&) = delete;

    ClosedLidResult<bool> readSleepDisabled() override { return isHeld(); }
    ClosedLidResult<void> writeSleepDisabled(bool disabled) override;
    // The lock exists only while the helper holds it, so the sleep the system had before was never
    // blocked by it: restoring releases it, even when a hand-made or foreign record says sleep was
    // already disabled. Taking it there would block sleep with no lease to ever let it go.
    ClosedLidResult<void> restoreSleepDisabled(bool) override {
        release();
        return {};
    }

    bool isHeld() const { return fd_ >= 0; }

private:
    HelperResult<void> acquire();
    void release();

    std::string busAddress_;
    std::string who_;
    int fd_ = -1;
};

} // namespace tarnel
