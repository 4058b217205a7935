/*
 * Before Qt starts, lists the platforms Qt would try, in its order, and probes each: X11 by
 * opening and closing an xcb connection, Wayland by connecting a Unix socket to the compositor's
 * path. The first display that opens, or any other platform, means there is nothing to say; only
 * when every probe fails is a line made, naming the first display tried.
 */
#include "Wiring/DisplayCheck.h"

#include "Texts/System.h"

#include <cstdlib>
#include <filesystem>
#include <ranges>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace tarnel {

namespace {

// libwayland's own default when WAYLAND_DISPLAY is unset.
constexpr std::string_view kDefaultWaylandDisplay = "wayland-0";

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool xDisplayOpens() {
    // xcb_connect with a null name reads DISPLAY and returns a connection object even on failure,
    // so it is disconnected either way.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opened;
}

std::string_view waylandDisplay() {
    const std::string_view display = environment("WAYLAND_DISPLAY");
    return display.empty() ? kDefaultWaylandDisplay : display;
}

bool waylandDisplayOpens() {
    std::filesystem::path socketPath{waylandDisplay()};
    // A relative name such as wayland-0 is looked up in XDG_RUNTIME_DIR; without that directory
    // the probe fails.
    if (socketPath.is_relative()) {
        const std::string_view runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.empty()) {
            return false;
        }
        socketPath = std::filesystem::path(runtime) / socketPath;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socketPath.string();
    // The address is zero-filled, so a shorter path stays terminated; a path that would fill
    // sun_path fails the probe instead.
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    path.copy(address.sun_path, path.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return false;
    }
    const bool opened =
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return opened;
}

// The platforms Qt tries in turn: the ones asked for, else Wayland in a Wayland session, then X11.
std::vector<std::string> platformsTried() {
    std::vector<std::string> platforms;
    const std::string_view asked = environment("QT_QPA_PLATFORM");
    if (!asked.empty()) {
        // For example wayland:foo;xcb gives wayland, then xcb.
        for (const auto part : std::views::split(asked, ';')) {
            const std::string_view entry(part.begin(), part.end());
            // A platform's own arguments follow its name after a colon.
            platforms.emplace_back(entry.substr(0, entry.find(':')));
        }
        return platforms;
    }
    if (!environment("WAYLAND_DISPLAY").empty() || environment("XDG_SESSION_TYPE") == "wayland") {
        platforms.emplace_back("wayland");
    }
    platforms.emplace_back("xcb");
    return platforms;
}

} // namespace

std::optional<std::string> missingDisplayLine(std::string_view appName) {
    std::optional<std::string> firstTried;
    for (const std::string& platform : platformsTried()) {
        if (platform == "xcb") {
            if (xDisplayOpens()) {
                return std::nullopt;
            }
            // An unset DISPLAY names nothing, which leaves the message to a later Wayland display.
            if (!environment("DISPLAY").empty() && !firstTried) {
                firstTried = std::string(environment("DISPLAY"));
            }
        } else if (platform.starts_with("wayland")) {
            if (waylandDisplayOpens()) {
                return std::nullopt;
            }
            if (!firstTried) {
                firstTried = std::string(waylandDisplay());
            }
        } else {
            // A platform such as offscreen needs no display, so Qt is let start.
            return std::nullopt;
        }
    }
    return texts::missingDisplay(appName, firstTried);
}

} // namespace tarnel
