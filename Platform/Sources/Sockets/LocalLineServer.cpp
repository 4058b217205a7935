/*
 * Runs a background thread that accepts stream connections on a Unix socket path and keeps only
 * peers of one user id. It collects each connection's bytes until the peer closes, fails, hits the
 * size cap or passes its deadline, then hands the non-empty lines to a handler. start binds and
 * spawns the reader; stop wakes it through an eventfd, joins it and closes both descriptors.
 * Connection state lives only on the reader thread.
 */
#include "Sockets/LocalLineServer.h"

#include "Files/FileWriting.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace tarnel {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr mode_t kSocketMode = 0600;
// After an accept failure other than "nothing pending" (out of descriptors, say), the listening
// socket stays readable; pausing keeps the reader from spinning on it.
constexpr std::chrono::milliseconds kAcceptPause{100};

// Removes the socket file an earlier run left at the path. Anything else found there (a file of the
// user's, a link, another user's socket) is left alone: binding then fails and is reported.
void removeStaleSocket(const std::string& path) {
    // lstat, so that a link at the path is judged as itself and never followed to its target.
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) &&
        status.st_uid == ::geteuid()) {
        ::unlink(path.c_str());
    }
}

void closeDescriptor(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

bool peerIs(int fd, uid_t allowed) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // A peer whose credentials cannot be read is refused.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return false;
    }
    return credentials.uid == allowed;
}

void setReceiveTimeout(int fd, std::chrono::milliseconds timeout) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    // Split for timeval: 1500 ms gives 1 s and 500000 us.
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(timeout - seconds);
    const timeval value{.tv_sec = static_cast<time_t>(seconds.count()),
                        .tv_usec = static_cast<suseconds_t>(micros.count())};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value);
}

int millisecondsUntil(SteadyClock::time_point when) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(when - SteadyClock::now()).count();
    // Rounded up by one so that poll does not wake just before the deadline: 250.4 ms left gives
    // 251. A passed deadline gives 0, and waits over a minute are capped, since the loop computes
    // again each turn.
    return static_cast<int>(std::clamp<long long>(left + 1, 0, 60'000));
}

} // namespace

struct LocalLineServer::Connection {
    int fd = -1;
    // Absolute time after which the connection is finished with whatever arrived, ready or not.
    SteadyClock::time_point deadline;
    std::string bytes;
    bool done = false;
};

LocalLineServer::LocalLineServer(std::string path, LinesHandler onLines, LocalLineLimits limits)
    : LocalLineServer(std::move(path), std::move(onLines), limits, ::geteuid()) {}

LocalLineServer::LocalLineServer(std::string path, LinesHandler onLines, LocalLineLimits limits,
                                 uid_t allowedPeer)
    : path_(std::move(path)), onLines_(std::move(onLines)), limits_(limits),
      allowedPeer_(allowedPeer) {}

LocalLineServer::~LocalLineServer() {
    stop();
}

std::expected<void, LocalLineServerFailure> LocalLineServer::start() {
    // Joins a reader left from an earlier start and closes its descriptors before binding again.
    stop();
    // A folder that cannot be made shows as the bind's failure, which is reported.
    (void)createFolders(std::filesystem::path(path_).parent_path(), kOwnerOnlyFolderMode);
    removeStaleSocket(path_);
    auto bound = bindSocket();
    if (!bound) {
        return std::unexpected(bound.error());
    }
    // The reader's wake-up: stop writes to it, and run leaves its loop once it turns readable.
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0) {
        ::close(*bound);
        return std::unexpected(LocalLineServerFailure{LocalLineServerError::socketFailed, errno});
    }
    listenFd_ = *bound;
    readerStopped_ = false;
    reader_ = std::thread([this] { run(); });
    return {};
}

std::expected<int, LocalLineServerFailure> LocalLineServer::bindSocket() const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return std::unexpected(LocalLineServerFailure{LocalLineServerError::socketFailed, errno});
    }
    sockaddr_un address{};
    // A path with an embedded NUL would be cut short at bind, so it is refused like an overlong
    // one.
    if (path_.size() > kMaxPathBytes || path_.find('\0') != std::string::npos) {
        ::close(fd);
        return std::unexpected(LocalLineServerFailure{LocalLineServerError::pathTooLong, 0});
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path_.data(), path_.size());
    // Linux gives the socket file the socket's own mode (less the umask) at bind, so restricting
    // it first leaves no moment in which another user could connect.
    ::fchmod(fd, kSocketMode);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path_.size() + 1);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(fd, kListenBacklog) != 0) {
        const int error = errno;
        ::close(fd);
        return std::unexpected(LocalLineServerFailure{LocalLineServerError::listenFailed, error});
    }
    ::chmod(path_.c_str(), kSocketMode);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

void LocalLineServer::stop() {
    if (reader_.joinable()) {
        const std::uint64_t one = 1;
        // Makes the stop descriptor readable, which run sees in its first watched slot.
        [[maybe_unused]] auto written = ::write(stopFd_, &one, sizeof one);
        reader_.join();
    }
    closeDescriptor(listenFd_);
    closeDescriptor(stopFd_);
}

void LocalLineServer::run() {
    std::vector<Connection> open;
    std::vector<pollfd> watched;
    for (;;) {
        const bool paused = SteadyClock::now() < acceptPausedUntil_;
        // No new connections are taken while accepting is paused or the open ones reach the cap.
        const bool accepting = !paused && open.size() < limits_.maxOpenConnections;
        // Slot 0 is the stop descriptor and slot 1 the listener (a negative fd, which poll skips,
        // when not accepting); slot index + 2 belongs to open[index].
        watched.assign({{stopFd_, POLLIN, 0}, {accepting ? listenFd_ : -1, POLLIN, 0}});
        auto wake = paused ? acceptPausedUntil_ : SteadyClock::time_point::max();
        for (const auto& connection : open) {
            watched.push_back({connection.fd, POLLIN, 0});
            wake = std::min(wake, connection.deadline);
        }
        // -1 waits without a timeout: nothing is open and no pause needs to end.
        const int timeout = wake == SteadyClock::time_point::max() ? -1 : millisecondsUntil(wake);
        if (poll_(watched.data(), watched.size(), timeout) < 0 && errno != EINTR) {
            const int error = errno;
            // A poll error other than an interruption ends the reader for good, and the errno goes
            // to onStopped_.
            readerStopped_ = true;
            if (onStopped_) {
                onStopped_(error);
            }
            break;
        }
        // Stop is checked before anything else, so open connections are closed below without
        // reaching the handler.
        if (watched[0].revents != 0) {
            break;
        }
        const auto now = SteadyClock::now();
        for (std::size_t index = 0; index < open.size(); ++index) {
            auto& connection = open[index];
            const bool ready = watched[index + 2].revents != 0;
            // A connection past its deadline is finished even when nothing new is ready.
            if ((ready && !receive(connection)) || now >= connection.deadline) {
                finish(connection);
            }
        }
        // Erased only after the pass, since erasing during it would shift open against the slot
        // indices of watched.
        std::erase_if(open, [](const Connection& connection) { return connection.done; });
        if (watched[1].revents != 0) {
            // Accepted after the erase, so freed places count toward the cap; new connections are
            // watched from the next turn.
            acceptPending(open);
        }
    }
    for (auto& connection : open) {
        closeDescriptor(connection.fd);
    }
}

void LocalLineServer::acceptPending(std::vector<Connection>& open) {
    while (open.size() < limits_.maxOpenConnections) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // Interrupted calls and peers that left before acceptance are simply retried.
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // EAGAIN means the queue is empty, thanks to the nonblocking listener. Other
                // errors drop the listener from poll until the pause ends.
                acceptPausedUntil_ = SteadyClock::now() + kAcceptPause;
            }
            return;
        }
        // Connections from any other user id are closed without a word.
        if (!peerIs(fd, allowedPeer_)) {
            ::close(fd);
            continue;
        }
        setReceiveTimeout(fd, limits_.readTimeout);
        open.push_back({fd, SteadyClock::now() + limits_.connectionDeadline, {}, false});
    }
}

// Reads what a connection that poll found ready has to offer, without waiting for more, so that a
// peer that wrote its whole line is finished in the same turn as the peers that connected before
// it. False once the connection is to be finished.
bool LocalLineServer::receive(Connection& connection) const {
    std::string chunk(limits_.readChunkBytes, '\0');
    // Stops at collectBytes, though the last chunk can carry the total past it by up to one chunk
    // less a byte.
    while (connection.bytes.size() < limits_.collectBytes) {
        const auto received = ::recv(connection.fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (received > 0) {
            connection.bytes.append(chunk.data(), static_cast<std::size_t>(received));
        } else if (received == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            // End of stream or a real error: the connection is finished now.
            return false;
        } else if (errno != EINTR) {
            // Nothing more for now; it stays open for the next poll.
            return true;
        }
    }
    return false;
}

void LocalLineServer::finish(Connection& connection) const {
    closeDescriptor(connection.fd);
    connection.done = true;
    auto lines = splitLines(connection.bytes);
    connection.bytes.clear();
    // The handler runs here, on the reader thread, and only when at least one line came.
    if (!lines.empty() && onLines_) {
        onLines_(std::move(lines));
    }
}

// Splits on newlines and drops empty lines, while a last piece without a newline still counts. So
// the bytes a, newline, newline, b give the lines a and b.
std::vector<std::string> splitLines(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        const auto line = bytes.substr(0, end);
        if (!line.empty()) {
            lines.emplace_back(line);
        }
        if (end == std::string_view::npos) {
            break;
        }
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace tarnel
