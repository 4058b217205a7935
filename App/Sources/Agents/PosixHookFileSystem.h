// The agents' settings files on the real file system: owner-only modes, atomic rewrites that never
// replace a file the agent changed since we read it, and folder flushes.
#pragma once

#include "Hooks/HookFileSystem.h"

namespace tarnel {

class PosixHookFileSystem final : public HookFileSystem {
public:
    bool exists(const std::filesystem::path& path) const override;
    std::expected<std::string, Error> read(const std::filesystem::path& path) const override;
    std::expected<void, Error> write(const std::filesystem::path& path, std::string_view bytes,
                                     Access access) const override;
    std::expected<void, Error> rewrite(const std::filesystem::path& path, std::string_view bytes,
                                       std::optional<std::string_view> current) const override;
    std::expected<void, Error> remove(const std::filesystem::path& path) const override;
    std::expected<void, Error> createFolders(const std::filesystem::path& path) const override;
};

} // namespace tarnel
