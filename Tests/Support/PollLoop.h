// A small main loop on poll(2): runs posted tasks and the callbacks of watched descriptors on the
// thread that runs it. It stands in for the application's Qt loop in the tests of the libraries
// below the application.
#pragma once

#include "Loop/Executor.h"
#include "Loop/FdWatcher.h"

#include <chrono>
#include <functional>
#include <memory>

namespace tarnel {

class PollLoop final : public Executor, public FdWatcher {
public:
    PollLoop();
    ~PollLoop() override;
    PollLoop(const PollLoop&) = delete;
    PollLoop& operator=(const PollLoop&) = delete;

    // Safe from any thread; the task runs on a later turn of the loop, in posting order.
    void post(std::function<void()> task) override;
    // Loop thread only.
    std::unique_ptr<FdWatch> watchReadable(int fd, std::function<void()> onReadable) override;

    // Runs turns until `quit()`; a quit asked before the call makes it return at once.
    void run();
    // Safe from any thread: `run` returns after the current turn.
    void quit();
    // One turn: the tasks posted before it, then waiting at most `timeout` for a descriptor and
    // running the callbacks of the ready ones. Answers whether anything ran.
    bool runOnce(std::chrono::milliseconds timeout);
    // Runs turns until `done()` holds or `timeout` has passed; answers `done()`.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    struct State; // opaque; shared with the watches so that they may outlive the loop

private:
    std::shared_ptr<State> state_;
};

} // namespace tarnel
