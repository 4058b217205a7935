/*
 * Implements the owned descriptor, whose close and move each take the number out first so that it
 * is closed only once. Also holds the complete write and the folder flush.
 */
#include "Files/PosixFile.h"

#include <cerrno>
#include <unistd.h>

namespace tarnel {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Moving into itself would close the descriptor it is about to keep.
    if (this != &other) {
        close();
        fd_ = other.release();
    }
    return *this;
}

bool FileDescriptor::close() noexcept {
    const int fd = release();
    return fd >= 0 && ::close(fd) == 0;
}

bool writeAll(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return false;
        }
        // A zero-byte write would make the loop spin without end, so it is reported as a full
        // disk.
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void syncFolder(int folder) noexcept {
    ::fsync(folder);
}

} // namespace tarnel
