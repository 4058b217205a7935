// A tmpfs of a few pages mounted on a folder of the test's own, for writes that must meet a really
// full disk: once filled, a file can still be created there but no byte can be written to it.
// Mounting needs the right to mount; `mount` answers why not, for the test to say when it skips.
#pragma once

#include "TemporaryFolder.h"

#include <cerrno>
#include <cstring>
#include <expected>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace tarnel::test {

class SmallTmpfs {
public:
    static std::expected<std::unique_ptr<SmallTmpfs>, std::string> mount(std::size_t bytes = 64 *
                                                                                             1024) {
        auto mounted = std::unique_ptr<SmallTmpfs>(new SmallTmpfs);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        if (::mount("tmpfs", mounted->path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.c_str()) != 0) {
            return std::unexpected(std::string("mounting a tmpfs is not permitted here (") +
                                   std::strerror(errno) + ")");
        }
        mounted->mounted_ = true;
        return mounted;
    }

    ~SmallTmpfs() {
        if (mounted_) {
            ::umount2(folder_.path().c_str(), MNT_DETACH);
        }
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    const std::filesystem::path& path() const { return folder_.path(); }

    // Takes every free block with one filler file (".filler"); false when the disk never filled.
    bool fill() const {
        const int fd = ::open((path() / ".filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            return false;
        }
        const std::string page(4096, 'x');
        bool full = false;
        while (!full) {
            const ssize_t written = ::write(fd, page.data(), page.size());
            full = written < 0 && errno == ENOSPC;
            if (written < 0 && !full) {
                break;
            }
        }
        ::close(fd);
        return full;
    }

private:
    SmallTmpfs() = default;

    TemporaryFolder folder_;
    bool mounted_ = false;
};

} // namespace tarnel::test
