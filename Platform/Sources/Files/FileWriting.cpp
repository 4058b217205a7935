#include "Files/FileWriting.h"

#include "Files/PosixFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnel {

namespace fs = std::filesystem;

namespace {

using Step = AtomicWriteFailure::Step;

std::unexpected<AtomicWriteFailure> failed(Step step, int error = errno) {
    return std::unexpected(AtomicWriteFailure{step, error});
}

bool isFolder(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The umask may have taken bits away from a folder just made; it gets the mode asked for, no more,
// no less. Through a descriptor that no link leads to: a name swapped for a symbolic link since
// the folder was made would otherwise hand the mode to whatever the link points at.
std::expected<void, int> setModeOfMadeFolder(const fs::path& folder, mode_t mode) {
    constexpr int kNoLink = O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    if (const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | kNoLink)); fd.get() >= 0) {
        return ::fchmod(fd.get(), mode) == 0 ? std::expected<void, int>{} : std::unexpected(errno);
    }
    if (errno != EACCES) {
        return std::unexpected(errno);
    }
    // A umask that took the owner's read bit leaves a folder that cannot be opened for reading.
    // A descriptor of its place alone still names it, to chmod through its /proc entry.
    const FileDescriptor place(::open(folder.c_str(), O_PATH | kNoLink));
    if (place.get() < 0 ||
        ::chmod(("/proc/self/fd/" + std::to_string(place.get())).c_str(), mode) != 0) {
        return std::unexpected(errno);
    }
    return {};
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
        return setModeOfMadeFolder(folder, mode);
    }
    if (errno != EEXIST) {
        return std::unexpected(errno);
    }
    // Made by someone else meanwhile, or something other than a folder stands there.
    return isFolder(folder) ? std::expected<void, int>{} : std::unexpected(ENOTDIR);
}

std::expected<void, AtomicWriteFailure>
writeFileAtomically(const fs::path& file, std::string_view bytes, const AtomicWrite& how) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (how.folderMode) {
        if (auto created = createFolders(folder, *how.folderMode); !created) {
            return failed(Step::folder, created.error());
        }
    }
    std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    // Made owner-only, so that nobody else can open it before its mode is set.
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        return failed(Step::temporary);
    }
    const auto discard = [&temporary](Step step, int error) {
        ::unlink(temporary.c_str());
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
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        return discard(Step::replace, errno);
    }
    syncFolder(folder);
    return {};
}

} // namespace tarnel
