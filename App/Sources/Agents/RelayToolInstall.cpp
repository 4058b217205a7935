/*
 * Installs the relay tool by copying it only when the installed bytes differ, through
 * writeFileAtomically with the source's permission bits, and looks for the shipped copy beside the
 * executable. readBytes leaves errno describing its failure so that lastError() can report it.
 */
#include "Agents/RelayToolInstall.h"

#include "Files/FileWriting.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnel {

namespace {

// Only the rwx bits are copied: the source's setuid, setgid and sticky bits are dropped.
constexpr mode_t kPermissionBits = 0777;
constexpr std::size_t kReadChunk = 65'536;

// The bytes of a regular file; nothing for a folder or anything unreadable.
std::optional<std::string> readBytes(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        bytes.emplace();
        char buffer[kReadChunk];
        for (;;) {
            const auto got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                if (got < 0) {
                    bytes.reset();
                }
                break;
            }
            bytes->append(buffer, static_cast<std::size_t>(got));
        }
    } else {
        // A folder, another non-regular file or a failed fstat reports EISDIR to lastError().
        errno = EISDIR;
    }
    // close() may overwrite errno, so the read's error is kept across it.
    const int error = errno;
    ::close(fd);
    errno = error;
    return bytes;
}

std::string lastError() {
    return std::strerror(errno);
}

} // namespace

std::expected<RelayToolInstall, std::string>
installRelayTool(const std::filesystem::path& source, const std::filesystem::path& destination) {
    struct stat sourceStatus {};
    if (::stat(source.c_str(), &sourceStatus) != 0) {
        return std::unexpected(lastError());
    }
    const auto bytes = readBytes(source);
    if (!bytes) {
        return std::unexpected(lastError());
    }
    // A missing or unreadable destination reads as nullopt, which never equals the source's bytes,
    // so the copy goes ahead.
    if (readBytes(destination) == bytes) {
        return RelayToolInstall::alreadyCurrent;
    }
    // The copy runs as the original does: it keeps the original's permission bits.
    if (auto copied = writeFileAtomically(destination, *bytes,
                                          {.mode = sourceStatus.st_mode & kPermissionBits});
        !copied) {
        return std::unexpected(std::string(std::strerror(copied.error().error)));
    }
    return RelayToolInstall::copied;
}

std::filesystem::path installedRelayToolFolder() {
    return TARNEL_RELAY_TOOL_FOLDER_FROM_BINDIR;
}

std::optional<std::filesystem::path>
findBundledRelayTool(const std::filesystem::path& executable, std::string_view name,
                     const std::filesystem::path& installedFolder) {
    const auto folder = executable.parent_path();
    // The installed layout is tried first: /usr/bin/app with ../libexec/tarnel gives
    // /usr/libexec/tarnel/<name> after normalising. A build tree falls back to the executable's
    // own folder.
    for (const auto& candidate :
         {(folder / installedFolder / name).lexically_normal(), folder / name}) {
        std::error_code error;
        // With an error code, any failure to inspect a candidate counts as not found.
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace tarnel
