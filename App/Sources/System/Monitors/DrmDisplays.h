// The displays the kernel's DRM connectors show as active, and whether one of them is external:
// built-in panels are the eDP, LVDS and DSI connectors.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnel {

struct DrmConnector {
    // The connector type as the folder names it: "eDP", "HDMI-A", "DP", ...
    std::string type;
    bool isActive;
};

// "card0-HDMI-A-1" gives "HDMI-A"; a name that is not a connector's gives none.
std::optional<std::string> drmConnectorType(const std::string& folderName);
bool isBuiltInConnectorType(const std::string& type);
bool hasExternalDisplay(const std::vector<DrmConnector>& connectors);

class DrmDisplays {
public:
    static inline const std::filesystem::path kDefaultRoot = "/sys/class/drm";

    explicit DrmDisplays(std::filesystem::path root = kDefaultRoot) : root_(std::move(root)) {}

    // Active: connected, and not switched off by the desktop.
    std::vector<DrmConnector> connectors() const;
    bool hasExternalDisplay() const { return tarnel::hasExternalDisplay(connectors()); }

private:
    std::filesystem::path root_;
};

} // namespace tarnel
