// Runs work on a later turn of one thread's loop: the way a reader thread hands results to the main
// thread, and the way observers re-run outside the write that woke them.
#pragma once

#include <functional>

namespace tarnel {

class Executor {
public:
    virtual ~Executor() = default;
    // Queues `task` to run later on the executor's thread; never runs it inside this call.
    virtual void post(std::function<void()> task) = 0;
};

} // namespace tarnel
