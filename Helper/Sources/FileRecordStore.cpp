#include "FileRecordStore.h"

#include "ClosedLid/SleepOverrideRecordJSON.h"
#include "Files/PosixFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tarnel {

namespace {

constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0755;
// A record is some sixty bytes; anything far larger is not one of ours.
constexpr std::size_t kMaxRecordBytes = 4096;

HelperError fileError(const std::string& path, int error = errno) {
    return HelperError{HelperErrorKind::fileFailed, error, path, {}};
}

HelperResult<void> createFolders(const std::string& folder) {
    std::string partial;
    for (const auto& part : std::filesystem::path(folder)) {
        partial = (std::filesystem::path(partial) / part).string();
        if (::mkdir(partial.c_str(), kFolderMode) != 0 && errno != EEXIST) {
            return std::unexpected(fileError(partial));
        }
    }
    return {};
}

} // namespace

std::optional<SleepOverrideRecord> FileRecordStore::load() {
    FileDescriptor fd{::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
    if (fd.get() < 0) {
        return std::nullopt;
    }
    std::string bytes(kMaxRecordBytes + 1, '\0');
    std::size_t used = 0;
    while (used < bytes.size()) {
        const ssize_t count = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        used += static_cast<std::size_t>(count);
    }
    if (used > kMaxRecordBytes) {
        return std::nullopt;
    }
    bytes.resize(used);
    return decodeSleepOverrideRecord(bytes);
}

HelperResult<void> FileRecordStore::saveFile(const SleepOverrideRecord& record) {
    const std::string folder = std::filesystem::path(path_).parent_path().string();
    if (auto created = createFolders(folder); !created) {
        return created;
    }
    // A temporary beside the file, made with the final mode, then renamed over it: a reader sees
    // the old record or the new one, never a part, and never a file open to others.
    std::string temporary = path_ + ".XXXXXX";
    FileDescriptor fd{::mkostemp(temporary.data(), O_CLOEXEC)};
    if (fd.get() < 0) {
        return std::unexpected(fileError(temporary));
    }
    HelperResult<void> written;
    if (!writeAll(fd.get(), encodeSleepOverrideRecord(record))) {
        written = std::unexpected(fileError(temporary));
    }
    if (written && ::fchmod(fd.get(), kFileMode) != 0) {
        written = std::unexpected(fileError(temporary));
    }
    if (written && ::fsync(fd.get()) != 0) {
        written = std::unexpected(fileError(temporary));
    }
    if (written && ::rename(temporary.c_str(), path_.c_str()) != 0) {
        written = std::unexpected(fileError(path_));
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return written;
    }
    syncFolder(folder);
    return {};
}

HelperResult<void> FileRecordStore::removeFile() {
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT) {
        return std::unexpected(fileError(path_));
    }
    return {};
}

ClosedLidResult<void> FileRecordStore::save(const SleepOverrideRecord& record) {
    return forEngine(saveFile(record));
}

ClosedLidResult<void> FileRecordStore::remove() {
    return forEngine(removeFile());
}

} // namespace tarnel
