// Keeps the machine and the display awake as the session requires, and puts the display to sleep
// while the lid is shut without an external display. The only holder of inhibitions in the
// application; every request is asynchronous, so a slow or missing service never holds up the loop.
#pragma once

#include "Logging/Logger.h"
#include "Session/PowerRequirements.h"
#include "System/Assertions/DisplayPower.h"
#include "System/Assertions/Inhibitor.h"
#include "Time/ContinuousTimer.h"

#include <functional>
#include <memory>
#include <string>

namespace tarnel {

// "<app name>: keeping the computer awake", the name shown for every inhibition.
std::string powerAssertionName(std::string_view appName);

class PowerAssertionController {
public:
    static constexpr Seconds kTurnOffAgainDelay{2};

    struct Parts {
        // Both held while the machine must not sleep when idle.
        std::unique_ptr<Inhibitor> idleSuspend;
        std::unique_ptr<Inhibitor> logindIdleSleep;
        // Held while the display must not sleep.
        std::unique_ptr<Inhibitor> displayIdle;
    };

    // `display`, `timer` and `logger` must outlive the controller; `timer` paces the turning off
    // again and the requests made again after a refusal. `isLidClosed` asks about the lid alone.
    // Nothing is held until the first `apply`.
    PowerAssertionController(Parts parts, DisplayPower& display, ContinuousTimer& timer,
                             std::function<bool()> isLidClosed, Logger& logger);
    ~PowerAssertionController();
    PowerAssertionController(const PowerAssertionController&) = delete;
    PowerAssertionController& operator=(const PowerAssertionController&) = delete;

    // Takes or lets go of each inhibition as `requirements` asks; one refused by a service that is
    // there is asked for again, after a growing wait, for as long as it is wanted, and one refused
    // for want of a service when a service arrives. `disablesSystemSleep` is not handled here.
    void apply(const PowerRequirements& requirements);
    void releaseAll() { apply(PowerRequirements::none); }

    // The screens came back on by themselves; with the display meant to stay off, it is turned
    // off again a little later if the lid is still shut.
    void screensDidWake();

    bool holdsSystemAssertion() const;
    bool holdsDisplayAssertion() const;

private:
    class Slot;

    void turnDisplayOff();
    void wakeDisplay();

    std::unique_ptr<Slot> idleSuspend_;
    std::unique_ptr<Slot> logindIdleSleep_;
    std::unique_ptr<Slot> displayIdle_;
    DisplayPower& display_;
    ContinuousTimer& timer_;
    std::function<bool()> isLidClosed_;
    Logger& logger_;
    bool turnsDisplayOff_ = false;
    std::shared_ptr<ScheduledDeadline> turnOffAgain_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tarnel
