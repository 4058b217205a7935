// The few file operations that editing the agents' settings files needs, behind one interface so
// that tests can make any of them fail; the application backs it with PosixHookFileSystem.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

class HookFileSystem {
public:
    enum class Error {
        notFound, // nothing at the path (a link whose target is missing included)
        failed,   // anything else: permissions, a folder where a file should be, a full disk
        changed,  // the file no longer holds what the caller read from it
    };

    // Who may read a file that a write creates or replaces.
    enum class Access {
        keepExisting, // the agent's own file: its mode and owner stay; a new file is the user's
                      // alone
        ownerOnly,    // our records and backups: always 0600
    };

    virtual ~HookFileSystem() = default;

    // Whether anything exists at `path`, following links.
    virtual bool exists(const std::filesystem::path& path) const = 0;

    // The bytes of the regular file at `path`, following links.
    virtual std::expected<std::string, Error> read(const std::filesystem::path& path) const = 0;

    // Replaces the file atomically: a temporary file beside it, flushed to disk, then renamed over
    // it. A link is followed and its target rewritten, so the link stays a link.
    virtual std::expected<void, Error> write(const std::filesystem::path& path,
                                             std::string_view bytes, Access access) const = 0;

    // As write with Access::keepExisting, for a file another program may be writing too: it is
    // replaced only while it still holds `current` (none: nothing is there), compared just before
    // the new file takes its place, so that a change made since the caller read it is never lost.
    virtual std::expected<void, Error> rewrite(const std::filesystem::path& path,
                                               std::string_view bytes,
                                               std::optional<std::string_view> current) const = 0;

    // Removes the file, or the target of a link.
    virtual std::expected<void, Error> remove(const std::filesystem::path& path) const = 0;

    // Creates the folder and any missing folders above it, each with mode 0700.
    virtual std::expected<void, Error> createFolders(const std::filesystem::path& path) const = 0;
};

} // namespace tarnel
