// An executor whose posted tasks wait until the test runs them, turn by turn.
#pragma once

#include "Loop/Executor.h"

#include <deque>
#include <functional>
#include <utility>

namespace tarnel::test {

class ManualExecutor final : public Executor {
public:
    void post(std::function<void()> task) override { tasks_.push_back(std::move(task)); }

    std::size_t pending() const { return tasks_.size(); }

    // Runs the tasks posted before this call; those they post wait for the next turn.
    std::size_t runTurn() {
        auto tasks = std::exchange(tasks_, {});
        for (auto& task : tasks) {
            task();
        }
        return tasks.size();
    }

    // Runs turns until nothing is left, at most `maxTurns` of them.
    void runAll(int maxTurns = 100) {
        while (!tasks_.empty() && maxTurns-- > 0) {
            runTurn();
        }
    }

private:
    std::deque<std::function<void()>> tasks_;
};

} // namespace tarnel::test
