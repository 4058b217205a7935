// Removes the agents' socket file once the server that bound it is gone.
#pragma once

#include <filesystem>
#include <system_error>

namespace tarnel {

// So that no stale socket outlives the application; only a socket is removed, never a file someone
// else put there.
class SocketFileRemoval {
public:
    explicit SocketFileRemoval(std::filesystem::path path) : path_(std::move(path)) {}
    ~SocketFileRemoval() {
        std::error_code error;
        if (std::filesystem::is_socket(path_, error)) {
            std::filesystem::remove(path_, error);
        }
    }
    SocketFileRemoval(const SocketFileRemoval&) = delete;
    SocketFileRemoval& operator=(const SocketFileRemoval&) = delete;

private:
    std::filesystem::path path_;
};

} // namespace tarnel
