/*
 * The loop's state sits in a shared State that the tracking callbacks reach only through weak
 * pointers, so destroying the ObservationLoop frees the state and ends every later re-run. track
 * runs apply under observation tracking, and its change handler posts a re-track to the executor.
 * The posted task checks again that the state is alive and active before it runs.
 */
#include "Observation/ObservationLoop.h"

#include "Observation/ObservationTracking.h"

namespace tarnel {

struct ObservationLoop::State : std::enable_shared_from_this<ObservationLoop::State> {
    Executor& executor;
    std::function<void()> apply;
    bool isActive = true;

    State(Executor& executor, std::function<void()> apply)
        : executor(executor), apply(std::move(apply)) {}

    void track() {
        // The change handler and the re-run hold the loop weakly: it lives as long as its owner.
        std::weak_ptr<State> weakSelf = weak_from_this();
        // Each track registers a new one-shot handler, so a change posts at most one re-run.
        withObservationTracking(apply, [weakSelf] {
            auto self = weakSelf.lock();
            if (!self) {
                return;
            }
            self->executor.post([weakSelf] {
                auto self = weakSelf.lock();
                if (self && self->isActive) {
                    self->track();
                }
            });
        });
    }
};

ObservationLoop::ObservationLoop(Executor& executor, std::function<void()> apply)
    : state_(std::make_shared<State>(executor, std::move(apply))) {
    state_->track();
}

ObservationLoop::~ObservationLoop() = default;

bool ObservationLoop::isActive() const {
    return state_->isActive;
}

void ObservationLoop::cancel() {
    state_->isActive = false;
}

} // namespace tarnel
