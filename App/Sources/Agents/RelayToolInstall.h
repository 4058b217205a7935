// Puts the relay tool that the agents' hooks run at its fixed place in the support folder, and
// finds the copy shipped with the application. The installed copy is always whole: hooks that run
// while it is replaced see the old tool or the new one, never a missing or half-written file.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

enum class RelayToolInstall { alreadyCurrent, copied };

// Copies `source` to `destination` unless both hold the same bytes: into a temporary file in the
// destination's folder with the source's permission bits, flushed, then renamed over the
// destination. A failure leaves the destination as it was and answers the system's description of
// the error.
std::expected<RelayToolInstall, std::string>
installRelayTool(const std::filesystem::path& source, const std::filesystem::path& destination);

// Where `cmake --install` puts the relay tool, from the installed application's folder:
// <libexecdir>/tarnel seen from <bindir>, as the build was configured ("../libexec/tarnel").
std::filesystem::path installedRelayToolFolder();

// The relay tool shipped beside the application `executable`: <name> in `installedFolder` (taken
// from the executable's folder) for an installed application, else <name> in the executable's own
// folder (a build tree).
std::optional<std::filesystem::path>
findBundledRelayTool(const std::filesystem::path& executable, std::string_view name,
                     const std::filesystem::path& installedFolder = installedRelayToolFolder());

} // namespace tarnel
