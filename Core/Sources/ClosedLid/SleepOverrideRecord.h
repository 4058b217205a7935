// The write-ahead record of a closed-lid override: the sleep setting as it was before the first
// override, saved before the setting changes, so that a crash can always be undone. Its JSON form
// is the whole content of the helper's state file.
#pragma once

#include "Time/Date.h"

namespace tarnel {

struct SleepOverrideRecord {
    bool originalSleepDisabled = false;
    // Stored for whoever reads the file; no decision depends on it.
    Date appliedAt;

    friend bool operator==(const SleepOverrideRecord&, const SleepOverrideRecord&) = default;
};

} // namespace tarnel
