// The one way our programs write a file: the folders on the way made with a chosen mode, and the
// file replaced in one step, so that a reader sees the old bytes or the new ones, never a part,
// and a failed write leaves neither a half file nor a temporary one behind.
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <sys/types.h>

namespace tarnel {

inline constexpr mode_t kOwnerOnlyFolderMode = 0700;
inline constexpr mode_t kOwnerOnlyFileMode = 0600;

// Makes every missing folder on the way to `folder`, each with exactly `mode` whatever the umask;
// folders already there keep theirs. Fails with the errno of the first step that failed
// (ENOTDIR when something other than a folder stands on the way).
std::expected<void, int> createFolders(const std::filesystem::path& folder,
                                       mode_t mode = kOwnerOnlyFolderMode);

struct AtomicWrite {
    // The new file's permission bits, exact whatever the umask.
    mode_t mode = kOwnerOnlyFileMode;
    // When set, missing folders on the way to the file are made first, with this mode.
    std::optional<mode_t> folderMode = std::nullopt;
    // Runs on the temporary before its bytes go in (to give it another owner, say); false, with
    // errno set, stops the write.
    std::function<bool(int fd)> prepare = nullptr;
    // Asked once the new bytes are on disk, just before they replace the file: false leaves the
    // file as it is.
    std::function<bool()> mayReplace = nullptr;
};

struct AtomicWriteFailure {
    enum class Step { folder, temporary, content, replace, refused };
    Step step;
    // The errno of the step; 0 when `mayReplace` refused.
    int error = 0;
    friend bool operator==(const AtomicWriteFailure&, const AtomicWriteFailure&) = default;
};

// Writes `bytes` to a temporary beside `file` (".<name>.XXXXXX"), flushes it to disk and renames it
// over `file`, then flushes the folder, so that the change lasts.
std::expected<void, AtomicWriteFailure> writeFileAtomically(const std::filesystem::path& file,
                                                            std::string_view bytes,
                                                            const AtomicWrite& how = {});

} // namespace tarnel
