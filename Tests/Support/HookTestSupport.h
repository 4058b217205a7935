// Shared by the hook tests: a private temporary folder, whole-file reads and writes, and the hook
// installers of both agents, with the agents' own hook events, as the application builds them.
#pragma once

#include "AgentLine/AgentKind.h"
#include "Hooks/HookInstaller.h"
#include "TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel::test {

inline constexpr std::string_view kRelayToolName = "tarnel-agent";

inline HookInstaller hookInstaller(std::string_view agent,
                                   const std::filesystem::path& supportFolder) {
    return HookInstaller::forAgent(*agentKindFromRawValue(agent), supportFolder / kRelayToolName,
                                   std::string(kRelayToolName));
}

// The support folder the golden files were written with.
inline const std::filesystem::path kGoldenSupportFolder = "/home/ada/.local/share/Tarnel";

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::filesystem::path hookFixture(std::string_view name) {
    return std::filesystem::path(TARNEL_TEST_DATA_DIR) / "hooks" / name;
}

using test::TemporaryFolder;

} // namespace tarnel::test
