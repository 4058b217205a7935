// The one quit path (the menu, SIGTERM, SIGINT, logout): the sleep setting put back first, then the
// session stopped, every inhibition let go of and the loop ended.
#pragma once

#include "Logging/Logger.h"
#include "Model/AppModel.h"
#include "System/ClosedLid/ClosedLidControlling.h"
#include "Time/Date.h"
#include "Wiring/KeepingAwake.h"

#include <functional>

namespace tarnel {

// Runs once, however many of its callers ask. Everything it is given must outlive it.
class QuitSequence {
public:
    // How long quitting waits for the helper to put the sleep setting back; past it, the helper's
    // own lease puts it back once the application stops renewing it.
    static constexpr Seconds kRestoreTimeout{2.0};

    QuitSequence(ClosedLidControlling& closedLid, AppModel& model, KeepingAwake& keepingAwake,
                 Logger& logger)
        : closedLid_(closedLid), model_(model), keepingAwake_(keepingAwake), logger_(logger) {}
    QuitSequence(const QuitSequence&) = delete;
    QuitSequence& operator=(const QuitSequence&) = delete;

    void run();
    // `run` for the callers that hold a callback; this must outlive it.
    std::function<void()> action() {
        return [this] {
            run();
        };
    }

private:
    ClosedLidControlling& closedLid_;
    AppModel& model_;
    KeepingAwake& keepingAwake_;
    Logger& logger_;
    bool hasRun_ = false;
};

} // namespace tarnel
