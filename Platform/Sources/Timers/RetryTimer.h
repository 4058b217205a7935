// A timer descriptor taken at start and kept for good, so that a timer that cannot be armed later
// (the process ran out of descriptors) is tried again after a pause that grows while the failures
// go on, instead of at once on every turn of the loop.
#pragma once

#include "Loop/FdWatcher.h"
#include "Time/Date.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarnel {

// The first pause after a failure, doubled with each failure in a row up to `longest`.
struct RetryBackoff {
    Seconds first{1};
    Seconds longest{30};
};

class RetryTimer final {
public:
    using Backoff = RetryBackoff;

    // `watcher` must outlive this timer.
    explicit RetryTimer(FdWatcher& watcher, Backoff backoff = {});
    ~RetryTimer();
    RetryTimer(const RetryTimer&) = delete;
    RetryTimer& operator=(const RetryTimer&) = delete;

    // Runs `retry` once after the current pause and lengthens the next one; the pause taken, or
    // none when no descriptor could ever be had for this timer (then `retry` is not kept).
    std::optional<Seconds> after(std::function<void()> retry);
    // The pause that the next `after` would take.
    Seconds pause() const { return pause_; }
    // The failures are over: the next pause is the first one again.
    void succeeded();

    static Seconds nextPause(Seconds current, const Backoff& backoff);

private:
    bool ensureDescriptor();
    void expired();

    FdWatcher& watcher_;
    Backoff backoff_;
    Seconds pause_;
    int fd_ = -1;
    std::unique_ptr<FdWatch> watch_;
    std::vector<std::function<void()>> pending_;
};

} // namespace tarnel
