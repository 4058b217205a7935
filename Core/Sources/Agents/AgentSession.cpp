/*
 * Derives a folder name for display from the session's working directory by string slicing alone,
 * without touching the file system.
 */
#include "Agents/AgentSession.h"

#include <string_view>

namespace tarnel {

std::optional<std::string> AgentSession::folderName() const {
    if (!cwd) {
        return std::nullopt;
    }
    std::string_view path = *cwd;
    // Stripping first makes "/home/u/proj//" give "proj"; "/" strips to empty and so gives no
    // name.
    while (path.ends_with('/')) {
        path.remove_suffix(1);
    }
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.empty()) {
        return std::nullopt;
    }
    return std::string{name};
}

} // namespace tarnel
