/*
 * Posted tasks wait in a deque under a mutex and run in order, one at a time, on the thread inside
 * run() until quit().
 */
#include "SerialQueue.h"

namespace tarnel {

void SerialQueue::post(std::function<void()> task) {
    {
        std::lock_guard lock{mutex_};
        tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
}

void SerialQueue::run() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock{mutex_};
            ready_.wait(lock, [this] { return quitting_ || !tasks_.empty(); });
            // quit() wins over waiting tasks: they are cleared, not run.
            if (quitting_) {
                tasks_.clear();
                return;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs outside the lock, so a task may post more without deadlock.
        task();
    }
}

void SerialQueue::quit() {
    {
        std::lock_guard lock{mutex_};
        quitting_ = true;
    }
    ready_.notify_all();
}

} // namespace tarnel
