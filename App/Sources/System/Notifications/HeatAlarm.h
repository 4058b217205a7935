// The audible alarm when the computer runs hot: three plays of a warning sound, 0.9 seconds
// apart on a clock that counts through sleep. A new alarm silences the one still sounding.
// Main thread only.
#pragma once

#include "Loop/Executor.h"
#include "System/Notifications/SoundPlaying.h"
#include "Time/ContinuousTimer.h"
#include "Time/Date.h"

#include <memory>
#include <string_view>

namespace tarnel {

class HeatAlarm final {
public:
    // From the freedesktop sound theme, present wherever a theme is installed.
    static constexpr std::string_view kSoundName = "dialog-warning";
    static constexpr int kPlays = 3;
    static constexpr Seconds kSpacing{0.9};

    // All three must outlive the alarm.
    HeatAlarm(Executor& mainThread, ContinuousTimer& timer, SoundPlaying& player);
    ~HeatAlarm();
    HeatAlarm(const HeatAlarm&) = delete;
    HeatAlarm& operator=(const HeatAlarm&) = delete;

    // Starts the alarm on a later turn of the main loop and returns without waiting for it.
    void play();

private:
    struct Run;
    void step(const std::shared_ptr<Run>& run);

    Executor& mainThread_;
    ContinuousTimer& timer_;
    SoundPlaying& player_;
    std::shared_ptr<Run> task_;
};

} // namespace tarnel
