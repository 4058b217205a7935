// What the rest of the application asks of the closed-lid controller: setting up the helper,
// following its status, and the power actions that go through it. The model holds the one
// controller behind this, so that views reach it without depending on how it talks to the helper.
#pragma once

#include "ClosedLid/ClosedLidRestoreHolding.h"
#include "Time/Date.h"

namespace tarnel {

class ClosedLidControlling : public ClosedLidRestoreHolding {
public:
    // Registers the helper and asks for the user's approval when needed.
    virtual void install() = 0;
    // Decides the helper's status again and tells the coordinator.
    virtual void refreshStatus() = 0;
    // Drops the connection to the helper and decides the status again.
    virtual void retry() = 0;
    // Asks the user again for the approval the helper waits for.
    virtual void openLoginItemsSettings() = 0;
    virtual bool isHelperReady() const = 0;

    virtual void sleepNow() = 0;
    virtual void shutDown() = 0;
    // Blocks for at most `timeout` while the helper restores the sleep setting.
    virtual void restoreBeforeQuit(Seconds timeout) = 0;
};

} // namespace tarnel
