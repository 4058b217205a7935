/*
 * Binds a Unix stream socket at a path and lets incoming connections queue without blocking. Later
 * it accepts each queued connection and reads it until the peer closes or five seconds pass with
 * nothing arriving. A test constructs it before running the tool and calls takeConnections after
 * the tool has exited; the destructor then closes every descriptor and removes the socket file.
 * fillBacklog and closeLeavingFile set up the cases where a connect cannot complete or finds
 * nobody listening.
 */
#include "EventListener.h"

#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarnel::test {
namespace {

// Generous: a tool that has exited has closed its end, so reads end long before this.
constexpr timeval kReadTimeout{5, 0};

sockaddr_un addressOf(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The check leaves room for the terminating zero that is copied below.
    if (text.size() >= sizeof(address.sun_path)) {
        throw std::runtime_error("socket path too long for the test listener");
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return address;
}

std::string readToEnd(int descriptor) {
    // The receive timeout keeps a peer that never closes from hanging the read; recv then fails
    // and the bytes gathered so far are returned.
    setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &kReadTimeout, sizeof kReadTimeout);
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t count = recv(descriptor, buffer, sizeof buffer, 0);
        // Zero means the peer closed; a negative count is the timeout or an error. Both end the
        // read with what arrived.
        if (count <= 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

} // namespace

EventListener::EventListener(std::filesystem::path path, int backlog) : path_(std::move(path)) {
    std::filesystem::create_directories(path_.parent_path());
    descriptor_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path_);
    if (descriptor_ < 0 ||
        bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(descriptor_, backlog) != 0) {
        throw std::runtime_error("test listener: " + std::string(std::strerror(errno)));
    }
    // Never blocks the test: connections are collected after the tool has exited.
    fcntl(descriptor_, F_SETFL, O_NONBLOCK);
}

EventListener::~EventListener() {
    for (const int filler : backlogFillers_) {
        close(filler);
    }
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
    std::error_code ignored;
    // Errors are ignored so the destructor never throws, even when the file is already gone.
    std::filesystem::remove(path_, ignored);
}

std::vector<std::string> EventListener::takeConnections() {
    std::vector<std::string> connections;
    for (;;) {
        // On the non-blocking listener, accept4 fails once the queue is empty, which ends the
        // loop.
        const int connection = accept4(descriptor_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0) {
            return connections;
        }
        // Blocking again, so recv waits for data instead of failing at once; readToEnd's timeout
        // bounds that wait.
        fcntl(connection, F_SETFL, 0);
        connections.push_back(readToEnd(connection));
        close(connection);
    }
}

void EventListener::fillBacklog() {
    const sockaddr_un address = addressOf(path_);
    for (;;) {
        const int filler = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // Non-blocking connects fail instead of waiting once the backlog is full, which ends the
        // loop. Each filler that did connect stays open until the destructor.
        if (connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            close(filler);
            return;
        }
        backlogFillers_.push_back(filler);
    }
}

void EventListener::closeLeavingFile() {
    // Marking the descriptor closed stops the destructor from closing it twice; the destructor
    // still removes the file.
    close(descriptor_);
    descriptor_ = -1;
}

} // namespace tarnel::test
