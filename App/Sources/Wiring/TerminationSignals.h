// SIGTERM and SIGINT as ordinary main-loop tasks.
#pragma once

#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <functional>
#include <memory>

namespace tarnel {

// The signals arrive on any thread at any time; the handler only writes a byte that the main loop
// reads, so `onSignal` runs on the loop. The previous handlers come back when this goes.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    static inline volatile std::sig_atomic_t writeFd = -1;
    std::function<void()> onSignal_;
    std::array<int, 2> fds_{-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};

} // namespace tarnel
