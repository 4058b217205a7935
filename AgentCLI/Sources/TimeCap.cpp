#include "TimeCap.h"

#include <csignal>
#include <sys/time.h>
#include <unistd.h>

namespace tarnel {
namespace {

// Only _exit is async-signal-safe here: no exit handlers, no flushing, no destructors.
extern "C" void endRunNow(int) {
    _exit(0);
}

} // namespace

void armTimeCap(std::chrono::microseconds cap) {
    struct sigaction action {};
    action.sa_handler = endRunNow;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    // The signal mask is inherited across exec: an agent that runs its hooks with SIGALRM blocked
    // would otherwise leave the tool without its cap.
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    sigprocmask(SIG_UNBLOCK, &alarm, nullptr);

    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(cap);
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(seconds.count());
    timer.it_value.tv_usec = static_cast<suseconds_t>((cap - seconds).count());
    setitimer(ITIMER_REAL, &timer, nullptr);
}

} // namespace tarnel
