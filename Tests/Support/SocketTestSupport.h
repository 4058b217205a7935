// Helpers for the agent socket tests: a private temporary folder, a client that writes bytes to a
// Unix-domain socket the way the relay tool does, and a thread-safe collector of delivered items.
#pragma once

#include "TemporaryFolder.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace tarnel::test {

using test::TemporaryFolder;

// Connects to the socket at `path`; -1 when that fails.
inline int connectTo(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), std::min(path.size(), sizeof address.sun_path - 1));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

inline void sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const auto result = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (result <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(result);
    }
}

// One connection, one write of everything, close: what the relay tool does.
inline bool sendToSocket(const std::string& path, const std::string& bytes) {
    const int fd = connectTo(path);
    if (fd < 0) {
        return false;
    }
    sendAll(fd, bytes);
    ::close(fd);
    return true;
}

// Collects items handed over from another thread and lets a test wait for them.
template <typename Item>
class Collector {
public:
    void add(Item item) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
        changed_.notify_all();
    }
    // Waits until at least `count` items arrived or `timeout` passed; returns the items so far.
    std::vector<Item> waitFor(std::size_t count,
                              std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, timeout, [&] { return items_.size() >= count; });
        return items_;
    }
    std::vector<Item> items() {
        std::lock_guard lock(mutex_);
        return items_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Item> items_;
};

} // namespace tarnel::test
