#include "Xvfb.h"

#include <csignal>

namespace tarnel::test {

Xvfb::Xvfb(const std::string& screen) : server_(VirtualDisplay::start(screen)) {
    // A client writing to a server a test has stopped must fail the write, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
}

const std::string& Xvfb::display() const {
    static const std::string none;
    return server_ ? server_->name() : none;
}

std::string Xvfb::failure() const {
    return server_ ? std::string() : std::string(describe(server_.error()));
}

void Xvfb::stop() {
    if (server_) {
        server_->stop();
    }
}

} // namespace tarnel::test
