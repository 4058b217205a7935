// The application's one main loop is Qt's: these adapters let the pieces written against the
// loop interfaces (deadline timers, boot-time countdowns, the agent socket server, observation
// loops) run on it unchanged. Both must be made and used on the thread that runs the Qt loop.
#pragma once

#include "Scheduling/Executor.h"
#include "System/FdWatcher.h"

#include <functional>
#include <memory>

class QObject;

namespace tarnel {

// Posts tasks as queued calls to the Qt loop of the thread that made it.
class QtExecutor final : public Executor {
public:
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

// Watches descriptors with socket notifiers on the Qt loop of the thread that made the watch.
class QtFdWatcher final : public FdWatcher {
public:
    std::unique_ptr<FdWatch> watchReadable(int fd, std::function<void()> onReadable) override;
};

// Both roles in one object, for the pieces that want the loop as executor and fd watcher at once.
class QtMainLoop final : public Executor, public FdWatcher {
public:
    void post(std::function<void()> task) override { executor_.post(std::move(task)); }
    std::unique_ptr<FdWatch> watchReadable(int fd, std::function<void()> onReadable) override {
        return watcher_.watchReadable(fd, std::move(onReadable));
    }

private:
    QtExecutor executor_;
    QtFdWatcher watcher_;
};

} // namespace tarnel
