// What the machine must do while a session runs: stay awake when idle, keep the display on, have
// system sleep disabled (closed lid), or put the display to sleep (lid shut, no external display).
#pragma once

namespace tarnel {

struct PowerRequirements {
    bool preventsIdleSystemSleep;
    bool preventsDisplaySleep;
    bool disablesSystemSleep;
    bool turnsDisplayOff;

    // All four off: what the idle state needs, and what is applied at quit.
    static const PowerRequirements none;

    bool operator==(const PowerRequirements&) const = default;
};

inline constexpr PowerRequirements PowerRequirements::none{false, false, false, false};

} // namespace tarnel
