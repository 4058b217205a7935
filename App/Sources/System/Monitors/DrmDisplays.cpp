/*
 * Lists the DRM connector folders under a root, takes each connector's type from its folder name,
 * and judges it active from its status and enabled files. hasExternalDisplay then asks whether any
 * active connector is not a built-in panel type.
 */
#include "System/Monitors/DrmDisplays.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>

namespace tarnel {

namespace {

// A missing or unreadable file gives an empty string, which matches neither "connected" nor
// "disabled".
std::string firstLine(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

} // namespace

std::optional<std::string> drmConnectorType(const std::string& folderName) {
    // The name must end in "-digits", so "card0-HDMI-A-1" keeps its inner hyphen as "HDMI-A",
    // while "card0" or "version" give nothing.
    static const std::regex connector(R"(card\d+-(.+)-\d+)");
    std::smatch match;
    if (!std::regex_match(folderName, match, connector)) {
        return std::nullopt;
    }
    return match[1].str();
}

bool isBuiltInConnectorType(const std::string& type) {
    static constexpr std::array<std::string_view, 3> builtIn{"eDP", "LVDS", "DSI"};
    return std::ranges::find(builtIn, type) != builtIn.end();
}

bool hasExternalDisplay(const std::vector<DrmConnector>& connectors) {
    return std::ranges::any_of(connectors, [](const DrmConnector& connector) {
        return connector.isActive && !isBuiltInConnectorType(connector.type);
    });
}

std::vector<DrmConnector> DrmDisplays::connectors() const {
    std::vector<DrmConnector> found;
    std::error_code error;
    // An unreadable root yields no entries, so no connector and no external display are reported.
    for (const auto& entry : std::filesystem::directory_iterator(root_, error)) {
        const auto type = drmConnectorType(entry.path().filename().string());
        if (!type) {
            continue;
        }
        // Older kernels have no "enabled" file; a connected connector then counts as active.
        const bool connected = firstLine(entry.path() / "status") == "connected";
        const bool disabled = firstLine(entry.path() / "enabled") == "disabled";
        found.push_back({*type, connected && !disabled});
    }
    return found;
}

} // namespace tarnel
