// Keeps an action in step with the observable state it reads: runs it at once, and again on a later
// turn of the main loop after anything it read has changed, until cancelled or dropped. The power
// assertions, the closed-lid requirement and the status item follow the model this way.
#pragma once

#include "Loop/Executor.h"

#include <functional>
#include <memory>

namespace tarnel {

class ObservationLoop final {
public:
    // Runs `apply` once before returning. Re-runs are posted to `executor`, never run inside the
    // write that caused them; the executor must outlive the loop.
    ObservationLoop(Executor& executor, std::function<void()> apply);
    ~ObservationLoop();
    ObservationLoop(const ObservationLoop&) = delete;
    ObservationLoop& operator=(const ObservationLoop&) = delete;

    bool isActive() const;
    // The action does not run any more, also not for a re-run already posted.
    void cancel();

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace tarnel
