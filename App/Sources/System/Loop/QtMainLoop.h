// The application's one main loop is Qt's: this gives it as both executor and fd watcher, the two
// roles that the deadline timers, the boot-time countdowns, the agent socket server and the
// observation loops need, so they run on it unchanged. Made and used on the Qt loop's thread.
#pragma once

#include "System/Loop/QtExecutor.h"
#include "System/Loop/QtFdWatcher.h"

namespace tarnel {

class QtMainLoop final : public Executor, public FdWatcher {
public:
    // Safe from any thread while the loop object exists.
    void post(std::function<void()> task) override { executor_.post(std::move(task)); }
    std::unique_ptr<FdWatch> watchReadable(int fd, std::function<void()> onReadable) override {
        return watcher_.watchReadable(fd, std::move(onReadable));
    }

private:
    QtExecutor executor_;
    QtFdWatcher watcher_;
};

} // namespace tarnel
