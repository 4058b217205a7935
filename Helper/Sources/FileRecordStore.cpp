#include "FileRecordStore.h"

#include "ClosedLid/SleepOverrideRecordJSON.h"
#include "Files/FileWriting.h"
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
// As the unit's StateDirectoryMode: the folder is the same whoever makes it, systemd or we.
constexpr mode_t kFolderMode = kOwnerOnlyFolderMode;
// A record is some sixty bytes; anything far larger is not one of ours.
constexpr std::size_t kMaxRecordBytes = 4096;

HelperError fileError(const std::string& path, int error = errno) {
    return HelperError{HelperErrorKind::fileFailed, error, path, {}};
}

} // namespace

FileRecordStore::FileRecordStore(std::string path)
    : path_(std::move(path)), folder_(std::filesystem::path(path_).parent_path().string()),
      name_(std::filesystem::path(path_).filename().string()) {}

std::optional<SleepOverrideRecord> FileRecordStore::load() {
    const auto folder = openFolderFollowingNoLink(folder_);
    if (!folder) {
        return std::nullopt;
    }
    FileDescriptor fd{
        ::openat(folder->get(), name_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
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
    const auto folder = openFolderFollowingNoLink(folder_, kFolderMode);
    if (!folder) {
        return std::unexpected(fileError(folder_, folder.error()));
    }
    // Replaced in one step with the final mode: a reader sees the old record or the new one, never
    // a part, and never a file open to others.
    const auto written = writeFileAtomicallyIn(
        folder->get(), name_, encodeSleepOverrideRecord(record), {.mode = kFileMode});
    if (!written) {
        return std::unexpected(fileError(path_, written.error().error));
    }
    return {};
}

HelperResult<void> FileRecordStore::removeFile() {
    const auto folder = openFolderFollowingNoLink(folder_);
    if (!folder) {
        if (folder.error() == ENOENT) {
            return {};
        }
        return std::unexpected(fileError(folder_, folder.error()));
    }
    if (::unlinkat(folder->get(), name_.c_str(), 0) != 0 && errno != ENOENT) {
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
