// The few POSIX file steps our file handling takes (an owned descriptor, a write that finishes, a
// folder flushed after a rename); the whole atomic rewrite is in FileWriting.h.
#pragma once

#include <string_view>
#include <utility>

namespace tarnel {

// Closes its descriptor on every path out of a scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor();

    int get() const noexcept { return fd_; }
    int release() noexcept { return std::exchange(fd_, -1); }
    // Closes now, reporting the error that a deferred write may only show here.
    bool close() noexcept;

private:
    int fd_;
};

// Writes every byte, retrying interrupted writes; false (errno set) when the file takes no more.
bool writeAll(int fd, std::string_view bytes) noexcept;

// A rename only lasts once the folder entry is on disk too. Best effort: the rename has already
// happened when this runs.
void syncFolder(int folder) noexcept;

} // namespace tarnel
