/*
 * Self-pipe pattern: the signal handler writes one byte into a socket pair, and a QSocketNotifier
 * on the main loop reads it and calls onSignal_. The write end sits in the static writeFd because
 * a plain handler function cannot capture this.
 */
#include "Wiring/TerminationSignals.h"

#include <sys/socket.h>
#include <unistd.h>

namespace tarnel {

TerminationSignals::TerminationSignals(std::function<void()> onSignal)
    : onSignal_(std::move(onSignal)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_.data()) != 0) {
        // On failure no handler is installed and notifier_ stays null, so both signals keep their
        // previous handling and the destructor does nothing.
        return;
    }
    writeFd = fds_[0];
    notifier_ = std::make_unique<QSocketNotifier>(fds_[1], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char byte = 0;
        if (::read(fds_[1], &byte, 1) > 0) {
            onSignal_();
        }
    });
    struct sigaction action {};
    // A captureless lambda converts to the function pointer sa_handler needs; it only calls write.
    action.sa_handler = [](int) {
        const char byte = 1;
        [[maybe_unused]] auto written = ::write(writeFd, &byte, 1);
    };
    ::sigemptyset(&action.sa_mask);
    // Blocking system calls that the signal interrupts are resumed rather than failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &previousTerm_);
    ::sigaction(SIGINT, &action, &previousInt_);
}

TerminationSignals::~TerminationSignals() {
    if (notifier_ == nullptr) {
        return;
    }
    ::sigaction(SIGTERM, &previousTerm_, nullptr);
    ::sigaction(SIGINT, &previousInt_, nullptr);
    // Cleared before the descriptors close, so a late signal writes to -1 instead of a reused
    // descriptor.
    writeFd = -1;
    notifier_.reset();
    ::close(fds_[0]);
    ::close(fds_[1]);
}

} // namespace tarnel
