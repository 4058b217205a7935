// Watches descriptors on Qt's main loop with socket notifiers, so that timerfds and sockets become
// events of the main thread there.
#pragma once

#include "Loop/FdWatcher.h"

namespace tarnel {

class QtFdWatcher final : public FdWatcher {
public:
    // The watch is made on, and calls back on, the thread that runs this call's Qt loop.
    std::unique_ptr<FdWatch> watchReadable(int fd, std::function<void()> onReadable) override;
};

} // namespace tarnel
