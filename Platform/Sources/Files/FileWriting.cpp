#include "Files/FileWriting.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnel {

namespace fs = std::filesystem;

namespace {

using Step = AtomicWriteFailure::Step;

constexpr int kNoLink = O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Names taken by others, or by an earlier run that was killed, are passed over; so many in a row
// means something other than chance.
constexpr int kTemporaryAttempts = 100;

std::unexpected<AtomicWriteFailure> failed(Step step, int error = errno) {
    return std::unexpected(AtomicWriteFailure{step, error});
}

bool isFolder(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The umask may have taken bits away from a folder just made; it gets the mode asked for, no more,
// no less, through a descriptor of the folder itself (`place`, opened without following a link).
std::expected<void, int> setModeOfMadeFolder(int place, mode_t mode) {
    if (const FileDescriptor fd(::openat(place, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        fd.get() >= 0) {
        return ::fchmod(fd.get(), mode) == 0 ? std::expected<void, int>{} : std::unexpected(errno);
    }
    if (errno != EACCES) {
        return std::unexpected(errno);
    }
    // A umask that took the owner's read bit leaves a folder that cannot be opened for reading.
    // A descriptor of its place alone still names it, to chmod through its /proc entry.
    if (::chmod(("/proc/self/fd/" + std::to_string(place)).c_str(), mode) != 0) {
        return std::unexpected(errno);
    }
    return {};
}

// Opens the folder `name` in `parent`, making it with `mode` when missing and asked to; a name
// swapped for a symbolic link since the folder was made would otherwise hand the mode, and all
// that goes into the folder, to whatever the link points at.
std::expected<FileDescriptor, int> openFolderIn(int parent, const char* name,
                                                std::optional<mode_t> mode) {
    bool made = false;
    if (mode) {
        made = ::mkdirat(parent, name, *mode) == 0;
        if (!made && errno != EEXIST) {
            return std::unexpected(errno);
        }
    }
    FileDescriptor place(::openat(parent, name, O_PATH | kNoLink));
    if (place.get() < 0) {
        return std::unexpected(errno);
    }
    if (made) {
        if (auto set = setModeOfMadeFolder(place.get(), *mode); !set) {
            return std::unexpected(set.error());
        }
    }
    return place;
}

std::string randomSuffix() {
    static constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<std::uint64_t> calls{0};
    std::uint64_t number = 0;
    if (::getrandom(&number, sizeof number, GRND_NONBLOCK) != sizeof number) {
        // Only a name that others are unlikely to hold matters here; the exclusive creation
        // checks that none does.
        number = static_cast<std::uint64_t>(
                     std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 (calls++ << 40U) ^ static_cast<std::uint64_t>(::getpid());
    }
    constexpr int kLength = 6;
    std::string suffix;
    for (int index = 0; index < kLength; ++index, number /= kLetters.size()) {
        suffix.push_back(kLetters[number % kLetters.size()]);
    }
    return suffix;
}

// Made owner-only, so that nobody else can open it before its mode is set.
std::expected<std::pair<FileDescriptor, std::string>, int> makeTemporary(int folder,
                                                                         const std::string& name) {
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        std::string temporary = "." + name + "." + randomSuffix();
        FileDescriptor fd(::openat(folder, temporary.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() >= 0) {
            return std::pair{std::move(fd), std::move(temporary)};
        }
        if (errno != EEXIST) {
            return std::unexpected(errno);
        }
    }
    return std::unexpected(EEXIST);
}

} // namespace

std::expected<void, int> createFolders(const fs::path& folder, mode_t mode) {
    if (folder.empty() || isFolder(folder)) {
        return {};
    }
    // Only the missing part of the way is touched: folders above it may well not be ours.
    if (const auto above = folder.parent_path(); above != folder) {
        if (auto parent = createFolders(above, mode); !parent) {
            return parent;
        }
    }
    if (::mkdir(folder.c_str(), mode) == 0) {
        // Through a descriptor that no link leads to: a name swapped for a symbolic link since the
        // folder was made would otherwise hand the mode to whatever the link points at.
        const FileDescriptor place(::open(folder.c_str(), O_PATH | kNoLink));
        if (place.get() < 0) {
            return std::unexpected(errno);
        }
        return setModeOfMadeFolder(place.get(), mode);
    }
    if (errno != EEXIST) {
        return std::unexpected(errno);
    }
    // Made by someone else meanwhile, or something other than a folder stands there.
    return isFolder(folder) ? std::expected<void, int>{} : std::unexpected(ENOTDIR);
}

std::expected<FileDescriptor, int> openFolderFollowingNoLink(const fs::path& folder,
                                                             std::optional<mode_t> folderMode) {
    const fs::path way = folder.lexically_normal();
    FileDescriptor current(::open(way.is_absolute() ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (current.get() < 0) {
        return std::unexpected(errno);
    }
    for (const auto& part : way.relative_path()) {
        if (part.empty() || part == ".") {
            continue;
        }
        auto next = openFolderIn(current.get(), part.c_str(), folderMode);
        if (!next) {
            return std::unexpected(next.error());
        }
        current = std::move(*next);
    }
    // The walk held places only; the folder is read and flushed through a descriptor of its own.
    FileDescriptor opened(::openat(current.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (opened.get() < 0) {
        return std::unexpected(errno);
    }
    return opened;
}

std::expected<void, AtomicWriteFailure>
writeFileAtomically(const fs::path& file, std::string_view bytes, const AtomicWrite& how) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (how.folderMode) {
        if (auto created = createFolders(folder, *how.folderMode); !created) {
            return failed(Step::folder, created.error());
        }
    }
    const FileDescriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (opened.get() < 0) {
        return failed(Step::temporary);
    }
    return writeFileAtomicallyIn(opened.get(), file.filename().string(), bytes, how);
}

std::expected<void, AtomicWriteFailure> writeFileAtomicallyIn(int folder, const std::string& name,
                                                              std::string_view bytes,
                                                              const AtomicWrite& how) {
    auto made = makeTemporary(folder, name);
    if (!made) {
        return failed(Step::temporary, made.error());
    }
    auto& [fd, temporary] = *made;
    const auto discard = [folder, &temporary](Step step, int error) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return failed(step, error);
    };
    if (::fchmod(fd.get(), how.mode) != 0 || (how.prepare && !how.prepare(fd.get())) ||
        !writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
        return discard(Step::content, errno);
    }
    // A deferred write error may only show at the close.
    if (!fd.close()) {
        return discard(Step::content, errno);
    }
    if (how.mayReplace && !how.mayReplace()) {
        return discard(Step::refused, 0);
    }
    if (::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
        return discard(Step::replace, errno);
    }
    syncFolder(folder);
    return {};
}

} // namespace tarnel
