#include "AppSocket.h"

#include "Brand.h"

#include <array>
#include <climits>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarnel {
namespace {

static_assert(kAgentSocketPathLimit < sizeof(sockaddr_un::sun_path));

// An empty path would address Linux's abstract namespace rather than a file, so it is refused
// along with paths that are too long.
bool isUsableSocketPath(std::string_view path) {
    return !path.empty() && path.size() <= kAgentSocketPathLimit &&
           path.find('\0') == std::string_view::npos;
}

} // namespace

bool sendToApp(std::string_view line, std::string_view socketPath) {
    if (!isUsableSocketPath(socketPath)) {
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketPath.size() + 1);

    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        return false;
    }
    const bool connected =
        connect(descriptor, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    if (connected) {
        // One write, result deliberately unused: a short write or a vanished peer is not retried.
        // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE even if it were not ignored.
        [[maybe_unused]] const ssize_t written =
            send(descriptor, line.data(), line.size(), MSG_NOSIGNAL);
    }
    close(descriptor);
    return connected;
}

std::optional<std::string> socketBesideExecutable() {
    std::array<char, PATH_MAX> target{};
    const ssize_t size = readlink("/proc/self/exe", target.data(), target.size());
    if (size <= 0 || static_cast<std::size_t>(size) >= target.size()) {
        return std::nullopt;
    }
    const std::string_view executable(target.data(), static_cast<std::size_t>(size));
    const std::size_t slash = executable.rfind('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(executable.substr(0, slash + 1)) + std::string(kAgentSocketFileName);
}

} // namespace tarnel
