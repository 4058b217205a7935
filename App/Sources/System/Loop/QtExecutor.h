// The application's executor on Qt's main loop: tasks posted from any thread run as queued calls
// on the loop of the thread that made the executor.
#pragma once

#include "Loop/Executor.h"

#include <functional>
#include <memory>

class QObject;

namespace tarnel {

class QtExecutor final : public Executor {
public:
    // Made on the thread that runs the Qt loop.
    QtExecutor();
    ~QtExecutor() override;
    QtExecutor(const QtExecutor&) = delete;
    QtExecutor& operator=(const QtExecutor&) = delete;

    // Safe from any thread while the executor exists; tasks run in posting order. Tasks still
    // queued when the executor goes away are dropped.
    void post(std::function<void()> task) override;

private:
    std::unique_ptr<QObject> context_;
};

} // namespace tarnel
