/*
 * Implements the helper connection over a non-blocking Unix stream socket. open connects, checks
 * the peer's uid and installs an fd watch that drives readAvailable. call numbers each request,
 * arms a per-call timeout and records a Pending entry. Incoming bytes are split into lines,
 * decoded, matched to their Pending by id and answered through the executor. Any breach or timeout
 * goes through closeWith, which fails every pending call and posts the invalidation handler once.
 * callAndWait is a blocking path that polls the socket itself.
 */
#include "System/ClosedLid/ClosedLidHelperClient.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace tarnel {

namespace {

constexpr std::size_t kReadChunk = 4096;

std::string systemError(const char* what, int error) {
    return std::string{what} + " : " + std::strerror(error);
}

// Clamps to zero because poll treats a negative timeout as infinite; a remainder under one
// millisecond truncates to 0 and ends the wait loop.
int remainingMilliseconds(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

class SocketConnection final : public HelperConnection,
                               public std::enable_shared_from_this<SocketConnection> {
public:
    SocketConnection(Executor& executor, FdWatcher& watcher, ContinuousTimer& timer,
                     Seconds callTimeout)
        : executor_(executor), watcher_(watcher), timer_(timer), callTimeout_(callTimeout) {}

    // The watch goes before the descriptor, so no readable callback stays tied to a closed fd.
    ~SocketConnection() override {
        watch_.reset();
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    // Failures never throw: they close with a reason, which the first call later reports. The path
    // must leave room for the terminating zero, so a length equal to sizeof sun_path is rejected;
    // the zeroed address keeps the copy terminated.
    void open(const ClosedLidHelperClient::Options& options) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (options.socketPath.size() >= sizeof address.sun_path) {
            closeWith("chemin du socket du helper trop long");
            return;
        }
        std::memcpy(address.sun_path, options.socketPath.data(), options.socketPath.size());
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) {
            closeWith(systemError("socket", errno));
            return;
        }
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            closeWith(systemError("connect", errno));
            return;
        }
        // SO_PEERCRED gives the kernel's view of the peer process, so the uid check does not rely
        // on anything the peer sends.
        ucred peer{};
        socklen_t length = sizeof peer;
        if (::getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) {
            closeWith(systemError("SO_PEERCRED", errno));
            return;
        }
        if (peer.uid != options.helperUid) {
            closeWith("socket du helper servi par l'uid " + std::to_string(peer.uid) + ", et non " +
                      std::to_string(options.helperUid));
            return;
        }
        // The watch holds the connection weakly so it does not keep it alive.
        std::weak_ptr<SocketConnection> weak = weak_from_this();
        watch_ = watcher_.watchReadable(fd_, [weak] {
            if (auto self = weak.lock()) {
                self->readAvailable();
            }
        });
    }

    // On a closed connection the error is posted rather than called inline, so answers always
    // arrive on a later executor turn. A timeout closes the whole connection and fails every
    // pending call, not just this one.
    void call(HelperMethod method, ReplyHandler onReply, ErrorHandler onError) override {
        if (closed_) {
            post([onError = std::move(onError), reason = closeReason_] { onError(reason); });
            return;
        }
        const std::int64_t id = nextId_++;
        std::weak_ptr<SocketConnection> weak = weak_from_this();
        auto timeout = timer_.wait(callTimeout_, [weak] {
            if (auto self = weak.lock()) {
                self->closeWith("le helper n'a pas répondu à temps");
            }
        });
        pending_.emplace(
            id, Pending{method, std::move(onReply), std::move(onError), std::move(timeout)});
        send(encodeHelperRequest({id, method}));
    }

    void invalidate() override { closeWith("connexion au helper invalidée"); }

    // A closed connection posts the handler at once; otherwise closeWith posts it, at most once.
    void setInvalidationHandler(std::function<void()> handler) override {
        if (closed_) {
            post(std::move(handler));
            return;
        }
        invalidationHandler_ = std::move(handler);
    }

    // Blocks the caller's thread: each round polls with the time left, flushes, then reads. Its
    // own reply only sets waitAnswered_ and runs no handler; other replies go to their Pending
    // entries as usual. It returns false on close, deadline or a poll error other than EINTR.
    bool callAndWait(HelperMethod method, std::chrono::steady_clock::time_point deadline) override {
        if (closed_) {
            return false;
        }
        waitingFor_ = nextId_++;
        waitAnswered_ = false;
        outgoing_ += encodeHelperRequest({*waitingFor_, method});
        while (!closed_ && !waitAnswered_) {
            const int left = remainingMilliseconds(deadline);
            if (left == 0) {
                break;
            }
            pollfd entry{fd_, static_cast<short>(POLLIN | (outgoing_.empty() ? 0 : POLLOUT)), 0};
            if (::poll(&entry, 1, left) < 0 && errno != EINTR) {
                break;
            }
            flush();
            if ((entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                readAvailable();
            }
        }
        waitingFor_.reset();
        return waitAnswered_;
    }

private:
    struct Pending {
        HelperMethod method;
        ReplyHandler onReply;
        ErrorHandler onError;
        std::shared_ptr<ScheduledDeadline> timeout;
    };

    void post(std::function<void()> task) { executor_.post(std::move(task)); }

    void send(std::string line) {
        outgoing_ += line;
        flush();
    }

    // A helper that reads nothing leaves the rest here; its calls then time out.
    void flush() {
        // A partial send erases only what went out; for example 60 of 100 bytes leaves 40 queued.
        // MSG_NOSIGNAL turns a vanished peer into an error that closes instead of a signal.
        while (!closed_ && !outgoing_.empty()) {
            const ssize_t sent =
                ::send(fd_, outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0) {
                if (errno == EINTR) {
                    continue;
                }
                if (errno != EAGAIN && errno != EWOULDBLOCK) {
                    closeWith(systemError("send", errno));
                }
                return;
            }
            outgoing_.erase(0, static_cast<std::size_t>(sent));
        }
    }

    // Reads until the socket would block; a zero-byte read is the peer's orderly close.
    void readAvailable() {
        char buffer[kReadChunk];
        while (!closed_) {
            const ssize_t count = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (count < 0) {
                if (errno == EINTR) {
                    continue;
                }
                if (errno != EAGAIN && errno != EWOULDBLOCK) {
                    closeWith(systemError("recv", errno));
                }
                return;
            }
            if (count == 0) {
                closeWith("le helper a fermé la connexion");
                return;
            }
            incoming_.append(buffer, static_cast<std::size_t>(count));
            takeLines();
        }
    }

    // Example: "A\nB" handles A and keeps "B" until its newline arrives. An unterminated remainder
    // longer than kHelperLineLimit closes; the closed_ test stops after a line that closed.
    void takeLines() {
        for (auto end = incoming_.find('\n'); !closed_ && end != std::string::npos;
             end = incoming_.find('\n')) {
            const std::string line = incoming_.substr(0, end);
            incoming_.erase(0, end + 1);
            handleLine(line);
        }
        if (!closed_ && incoming_.size() > kHelperLineLimit) {
            closeWith("réponse du helper trop longue");
        }
    }

    // Checks run in order: decodable, the blocking wait's id, a known pending id, then a value
    // type fitting the method.
    void handleLine(const std::string& line) {
        const auto reply = decodeHelperReply(line);
        if (!reply) {
            closeWith("réponse du helper incomprise");
            return;
        }
        if (waitingFor_ && reply->id == *waitingFor_) {
            waitAnswered_ = true;
            return;
        }
        const auto found = pending_.find(reply->id);
        if (found == pending_.end()) {
            closeWith("le helper a répondu à un appel jamais fait");
            return;
        }
        if (!replyFits(found->second.method, reply->value)) {
            closeWith("réponse du helper d'un autre type qu'attendu");
            return;
        }
        // The entry is moved out before erasing, and its timeout cancelled; onReply is posted so
        // it runs outside the read loop.
        Pending pending = std::move(found->second);
        pending_.erase(found);
        pending.timeout->cancel();
        post([onReply = std::move(pending.onReply), value = reply->value] { onReply(value); });
    }

    // The first reason wins and is given to every pending and later call. The map is swapped out
    // before the loop so nothing more can match it.
    void closeWith(std::string reason) {
        if (closed_) {
            return;
        }
        closed_ = true;
        closeReason_ = std::move(reason);
        watch_.reset();
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        auto pending = std::exchange(pending_, {});
        for (auto& [id, call] : pending) {
            call.timeout->cancel();
            post([onError = std::move(call.onError), reason = closeReason_] { onError(reason); });
        }
        if (invalidationHandler_) {
            post(std::exchange(invalidationHandler_, nullptr));
        }
    }

    Executor& executor_;
    FdWatcher& watcher_;
    ContinuousTimer& timer_;
    Seconds callTimeout_;
    int fd_ = -1;
    std::unique_ptr<FdWatch> watch_;
    bool closed_ = false;
    std::string closeReason_;
    // callAndWait draws from the same counter, so its id never collides with a pending call.
    std::int64_t nextId_ = 1;
    std::map<std::int64_t, Pending> pending_;
    std::string incoming_;
    std::string outgoing_;
    std::function<void()> invalidationHandler_;
    std::optional<std::int64_t> waitingFor_;
    bool waitAnswered_ = false;
};

} // namespace

ClosedLidHelperClient::ClosedLidHelperClient(Options options, Executor& executor,
                                             FdWatcher& watcher, ContinuousTimer& timer)
    : options_(std::move(options)), executor_(executor), watcher_(watcher), timer_(timer) {}

// Always returns a connection, possibly already closed by a failed open, whose first call reports
// why.
std::shared_ptr<HelperConnection> ClosedLidHelperClient::connect() {
    auto connection =
        std::make_shared<SocketConnection>(executor_, watcher_, timer_, options_.callTimeout);
    connection->open(options_);
    return connection;
}

} // namespace tarnel
