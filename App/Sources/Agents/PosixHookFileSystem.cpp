/*
 * Implements the hook file system with POSIX calls. write, rewrite and remove first follow every
 * symbolic link on the path and act on the file finally named, so a settings file that is a link
 * keeps its link while its target is replaced. Writes go through writeFileAtomically with a
 * prepare step that gives the new file its owner and mode; rewrite also checks, just before the
 * rename, that the file still holds the bytes the caller read. ENOENT becomes notFound, other
 * errors become failed, and changed comes only from that check.
 */
#include "Agents/PosixHookFileSystem.h"

#include "Files/FileWriting.h"
#include "Files/PosixFile.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnel {
namespace {

namespace fs = std::filesystem;
using Error = HookFileSystem::Error;

// Includes the setuid, setgid and sticky bits, so a copied mode keeps them, while the file-type
// bits of st_mode are masked off.
constexpr mode_t kPermissionBits = 07777;
constexpr int kMaxLinkHops = 40; // as the kernel's own limit on nested links
constexpr std::size_t kReadChunk = 16 * 1024;

std::unexpected<Error> failure() {
    return std::unexpected(errno == ENOENT ? Error::notFound : Error::failed);
}

// The file a path finally names once every link on it has been followed; a path where nothing
// exists is its own target.
std::expected<fs::path, Error> resolvedTarget(const fs::path& path) {
    fs::path current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        // Any lstat failure, not only a missing file, ends the walk, and the caller's later
        // operation reports the real error. A relative link such as ../dots/s.json from
        // /h/.claude/settings.json continues at /h/.claude/../dots/s.json.
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        std::error_code error;
        const fs::path target = fs::read_symlink(current, error);
        if (error) {
            return std::unexpected(Error::failed);
        }
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    // Forty links without reaching a non-link, as in a cycle, count as a failure rather than an
    // endless walk.
    return std::unexpected(Error::failed);
}

// The replaced file's mode and owner go to its successor, so that rewriting never widens or
// narrows who may read the user's settings.
bool takeOverAccess(int fd, const fs::path& target, HookFileSystem::Access access) {
    struct stat existing {};
    // A forced owner-only write, or a target that does not exist yet, gets the owner-only mode;
    // otherwise the existing file's owner and mode are copied.
    if (access == HookFileSystem::Access::ownerOnly || ::stat(target.c_str(), &existing) != 0) {
        return ::fchmod(fd, kOwnerOnlyFileMode) == 0;
    }
    struct stat created {};
    if (::fstat(fd, &created) != 0) {
        return false;
    }
    // fchown is tried only when the owner differs, so a user rewriting their own file never needs
    // that right. When it fails, the write fails rather than hand the file to another owner.
    if ((existing.st_uid != created.st_uid || existing.st_gid != created.st_gid) &&
        ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
        return false;
    }
    return ::fchmod(fd, existing.st_mode & kPermissionBits) == 0;
}

// Checked as late as possible, just before the rename: whether the file may still be replaced.
using ReplaceCheck = std::function<std::expected<void, Error>()>;

std::expected<void, Error> writeReplacing(const fs::path& target, std::string_view bytes,
                                          HookFileSystem::Access access,
                                          const ReplaceCheck& mayReplace = {}) {
    // Stays a success unless the check ran and refused. A failed atomic write therefore returns
    // the check's error, such as changed, when the check refused, and failed for any other cause.
    std::expected<void, Error> allowed;
    AtomicWrite how{.prepare = [&](int fd) {
        return takeOverAccess(fd, target, access);
    }};
    if (mayReplace) {
        how.mayReplace = [&] {
            allowed = mayReplace();
            return allowed.has_value();
        };
    }
    if (!writeFileAtomically(target, bytes, how)) {
        return allowed ? std::unexpected(Error::failed) : allowed;
    }
    return {};
}

} // namespace

bool PosixHookFileSystem::exists(const fs::path& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::expected<std::string, Error> PosixHookFileSystem::read(const fs::path& path) const {
    // Non-blocking, so that a pipe put where the settings file should be cannot hang the caller.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    // A missing file reads as notFound, which rewrite's check treats as an absent file.
    if (fd.get() < 0) {
        return failure();
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::unexpected(Error::failed);
    }
    std::string bytes;
    std::array<char, kReadChunk> chunk{};
    for (;;) {
        const ssize_t count = ::read(fd.get(), chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return std::unexpected(Error::failed);
        }
        if (count == 0) {
            return bytes;
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(count));
    }
}

std::expected<void, Error> PosixHookFileSystem::write(const fs::path& path, std::string_view bytes,
                                                      Access access) const {
    const auto target = resolvedTarget(path);
    if (!target) {
        return std::unexpected(target.error());
    }
    return writeReplacing(*target, bytes, access);
}

std::expected<void, Error>
PosixHookFileSystem::rewrite(const fs::path& path, std::string_view bytes,
                             std::optional<std::string_view> current) const {
    const auto target = resolvedTarget(path);
    if (!target) {
        return std::unexpected(target.error());
    }
    // The bytes count as the same when the file is absent and none were expected, or present with
    // exactly the expected bytes. Absent but expected, or present but unexpected, gives changed; a
    // read error other than notFound is passed on.
    const auto stillCurrent = [&]() -> std::expected<void, Error> {
        const auto now = read(*target);
        if (!now && now.error() != Error::notFound) {
            return std::unexpected(now.error());
        }
        const bool same = now ? current && *now == *current : !current;
        return same ? std::expected<void, Error>{} : std::unexpected(Error::changed);
    };
    return writeReplacing(*target, bytes, Access::keepExisting, stillCurrent);
}

std::expected<void, Error> PosixHookFileSystem::remove(const fs::path& path) const {
    const auto target = resolvedTarget(path);
    if (!target) {
        return std::unexpected(target.error());
    }
    // Removes the file the links lead to; a link on the path is left pointing at nothing.
    if (::unlink(target->c_str()) != 0) {
        return failure();
    }
    return {};
}

std::expected<void, Error> PosixHookFileSystem::createFolders(const fs::path& path) const {
    // Qualified so that the free function is called, not this member of the same name.
    if (!tarnel::createFolders(path, kOwnerOnlyFolderMode)) {
        return std::unexpected(Error::failed);
    }
    return {};
}

} // namespace tarnel
