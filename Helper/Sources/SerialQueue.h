// A queue of work run one item at a time on the thread that calls run(): the helper's main queue,
// through which every request and every lease check reaches the engine in turn.
#pragma once

#include "Loop/Executor.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace tarnel {

class SerialQueue final : public Executor {
public:
    void post(std::function<void()> task) override;
    // Runs tasks until quit(); tasks queued after quit() are dropped.
    void run();
    void quit();

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
    bool quitting_ = false;
};

} // namespace tarnel
