// The one way our programs write a file: the folders on the way made with a chosen mode, and the
// file replaced in one step, so that a reader sees the old bytes or the new ones, never a part,
// and a failed write leaves neither a half file nor a temporary one behind.
#pragma once

#include "Files/PosixFile.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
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

// Opens `folder` by a walk that follows no symbolic link, from the root for an absolute path:
// each folder on the way is opened from the one above it, so that none of them can be swapped for a
// link while the walk goes on. With `folderMode`, missing folders are made with exactly that mode,
// as createFolders makes them. Fails with the errno of the step that failed (ENOTDIR where a link
// or a file stands on the way).
std::expected<FileDescriptor, int>
openFolderFollowingNoLink(const std::filesystem::path& folder,
                          std::optional<mode_t> folderMode = std::nullopt);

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

// The same in an open folder, the file given by its name there: the temporary is made, renamed and
// on a failure removed in that folder, even when its path leads elsewhere meanwhile. The folder is
// already there, so `how.folderMode` is not used.
std::expected<void, AtomicWriteFailure> writeFileAtomicallyIn(int folder, const std::string& name,
                                                              std::string_view bytes,
                                                              const AtomicWrite& how = {});

} // namespace tarnel
