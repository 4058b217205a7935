#include "AppSocket.h"

#include "Brand.h"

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

void sendToApp(std::string_view line, std::string_view socketPath) {
    if (!isUsableSocketPath(socketPath)) {
        return;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketPath.size() + 1);

    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        return;
    }
    if (connect(descriptor, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        // One write, result deliberately unused: a short write or a vanished peer is not retried.
        // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE even if it were not ignored.
        [[maybe_unused]] const ssize_t written =
            send(descriptor, line.data(), line.size(), MSG_NOSIGNAL);
    }
    close(descriptor);
}

} // namespace tarnel
