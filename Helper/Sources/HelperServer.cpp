#include "HelperServer.h"

#include "HelperWireCodec.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <thread>
#include <unistd.h>

namespace tarnel {

namespace {

constexpr std::size_t kReadChunk = 4096;

itimerspec periodic(LeaseDuration interval) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(interval);
    timespec period{static_cast<time_t>(seconds.count()),
                    static_cast<long>((interval - seconds).count())};
    return itimerspec{period, period};
}

void drain(int fd) {
    std::uint64_t count = 0;
    while (::read(fd, &count, sizeof count) > 0) {
    }
}

} // namespace

// The exported object as the socket sees it: the version at once, everything else in turn on the
// main queue.
class HelperServer::Router final : public HelperSocketProtocol {
public:
    Router(HelperRuntime& runtime, SerialQueue& mainQueue)
        : runtime_(runtime), mainQueue_(mainQueue) {}

    void protocolVersion(IntegerReply reply) override { runtime_.protocolVersion(reply); }
    void enableClosedLid(TextReply reply) override {
        onMain([reply](HelperRuntime& runtime) { runtime.enableClosedLid(reply); });
    }
    void restoreSleep(TextReply reply) override {
        onMain([reply](HelperRuntime& runtime) { runtime.restoreSleep(reply); });
    }
    void heartbeat(BooleanReply reply) override {
        onMain([reply](HelperRuntime& runtime) { runtime.heartbeat(reply); });
    }
    void sleepNow(TextReply reply) override {
        onMain([reply](HelperRuntime& runtime) { runtime.sleepNow(reply); });
    }
    void shutDown(TextReply reply) override {
        onMain([reply](HelperRuntime& runtime) { runtime.shutDown(reply); });
    }

private:
    template <typename Work>
    void onMain(Work work) {
        mainQueue_.post([this, work] { work(runtime_); });
    }

    HelperRuntime& runtime_;
    SerialQueue& mainQueue_;
};

HelperServer::HelperServer(HelperRuntime& runtime, const PeerVerifier& verifier, Logger& logger,
                           HelperServerLimits limits)
    : runtime_(runtime), verifier_(verifier), logger_(logger), limits_(limits),
      router_(std::make_unique<Router>(runtime, mainQueue_)) {}

HelperServer::~HelperServer() {
    for (int fd : {wakeFd_, tickFd_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

namespace {

// Asks the kernel to attach the sender's credentials to what each peer writes, so that every
// request can be traced to the process that sent it, not only the one that connected. Accepted
// sockets inherit it from the listening one, and data written before the accept carries them too.
void passCredentials(int fd) {
    const int on = 1;
    (void)::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
}

pid_t connectedPid(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return 0;
    }
    return credentials.pid;
}

// The pid the kernel attached to the bytes just read; 0 when none was.
pid_t senderPid(msghdr& message) {
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_CREDENTIALS) {
            ucred credentials{};
            std::memcpy(&credentials, CMSG_DATA(header), sizeof credentials);
            return credentials.pid;
        }
    }
    return 0;
}

} // namespace

int HelperServer::serve(int listenFd) {
    listenFd_ = listenFd;
    passCredentials(listenFd_);
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    tickFd_ = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    const itimerspec schedule = periodic(limits_.tickInterval);
    if (wakeFd_ < 0 || tickFd_ < 0 || ::timerfd_settime(tickFd_, 0, &schedule, nullptr) != 0) {
        logger_.log(LogLevel::error, kHelperLogCategory, "Démarrage impossible : minuteur");
        return 1;
    }
    // Recovery comes before the socket is read, so no request ever meets an override left behind.
    runtime_.start();

    std::thread checker{[this] {
        checkQueue_.run();
    }};
    std::thread io{[this] {
        ioLoop();
    }};
    mainQueue_.run();
    checkQueue_.quit();
    checker.join();
    send(Stop{});
    io.join();
    return 0;
}

void HelperServer::onTick() {
    tickQueued_ = false;
    if (runtime_.tick() && !exitUnderWay_) {
        exitUnderWay_ = true;
        send(CloseDoor{});
    }
}

// Everything the I/O thread had read before it stopped accepting is queued ahead of this call, so
// "no connection" here means none will come: later ones wait for systemd's next start.
void HelperServer::onDoorClosed(std::size_t openConnections) {
    if (openConnections == 0 && runtime_.isIdle()) {
        mainQueue_.quit();
        return;
    }
    exitUnderWay_ = false;
    runtime_.markBusy();
    send(OpenDoor{});
}

void HelperServer::send(Message message) {
    {
        std::lock_guard lock{inboxMutex_};
        inbox_.push_back(std::move(message));
    }
    const std::uint64_t one = 1;
    (void)::write(wakeFd_, &one, sizeof one);
}

void HelperServer::ioLoop() {
    bool running = true;
    std::vector<pollfd> polled;
    std::vector<std::uint64_t> ids;
    while (running) {
        polled.assign({{wakeFd_, POLLIN, 0}, {tickFd_, POLLIN, 0}});
        const bool accepting = doorOpen_ && connections_.size() < limits_.maxConnections;
        polled.push_back({accepting ? listenFd_ : -1, POLLIN, 0});
        ids.clear();
        for (const auto& [id, connection] : connections_) {
            if (!connection.verified) {
                continue; // the checker has it until its verdict
            }
            short events = 0;
            if (!connection.peerDoneSending &&
                connection.pendingRequests < limits_.maxPendingRequests) {
                events |= POLLIN;
            }
            if (!connection.output.empty()) {
                events |= POLLOUT;
            }
            if (events == 0) {
                continue; // waiting for answers; a hang-up shows when they are sent
            }
            polled.push_back({connection.fd, events, 0});
            ids.push_back(id);
        }
        if (::poll(polled.data(), polled.size(), -1) < 0) {
            continue; // EINTR
        }
        if (polled[0].revents != 0) {
            drain(wakeFd_);
            handleMessages(running);
        }
        if (polled[1].revents != 0) {
            drain(tickFd_);
            // A main queue held up by a slow call gets one tick, not a backlog of them.
            if (!tickQueued_.exchange(true)) {
                mainQueue_.post([this] { onTick(); });
            }
        }
        if (polled[2].revents != 0 && doorOpen_) {
            acceptConnection();
        }
        // The messages handled above may have closed any of these connections already.
        for (std::size_t index = 0; index < ids.size(); ++index) {
            const short revents = polled[index + 3].revents;
            if ((revents & POLLOUT) && connections_.contains(ids[index])) {
                flush(ids[index]);
            }
            if ((revents & (POLLIN | POLLHUP | POLLERR)) && connections_.contains(ids[index])) {
                readFrom(ids[index]);
            }
        }
    }
    for (auto& [id, connection] : connections_) {
        ::close(connection.fd);
    }
    connections_.clear();
}

void HelperServer::handleMessages(bool& running) {
    std::vector<Message> messages;
    {
        std::lock_guard lock{inboxMutex_};
        messages.swap(inbox_);
    }
    for (auto& message : messages) {
        if (auto* reply = std::get_if<ReplyLine>(&message)) {
            handle(*reply);
        } else if (const auto* verdict = std::get_if<Verdict>(&message)) {
            handle(*verdict);
        } else if (std::holds_alternative<CloseDoor>(message)) {
            doorOpen_ = false;
            const std::size_t open = connections_.size();
            mainQueue_.post([this, open] { onDoorClosed(open); });
        } else if (std::holds_alternative<OpenDoor>(message)) {
            doorOpen_ = true;
        } else {
            running = false;
        }
    }
}

void HelperServer::handle(ReplyLine& reply) {
    const auto found = connections_.find(reply.connection);
    if (found == connections_.end()) {
        return; // the client left before its answer
    }
    Connection& connection = found->second;
    --connection.pendingRequests;
    connection.output += reply.line;
    if (connection.output.size() > limits_.maxUnsentBytes) {
        closeConnection(reply.connection);
        return;
    }
    flush(reply.connection);
}

void HelperServer::handle(const Verdict& verdict) {
    const auto found = connections_.find(verdict.connection);
    if (found == connections_.end()) {
        return;
    }
    if (!verdict.accepted) {
        closeConnection(verdict.connection);
        return;
    }
    found->second.verified = true;
    found->second.verifiedPid = verdict.pid;
}

void HelperServer::acceptConnection() {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        return; // gone again, or out of descriptors: the backlog keeps it for the next round
    }
    const std::uint64_t id = nextConnection_++;
    connections_[id].fd = fd;
    // Counted from accept on, checked or not, so the idle exit never drops a connection that is
    // still being checked; a refused one is closed and uncounted like any other.
    passCredentials(fd);
    mainQueue_.post([this] { runtime_.connectionOpened(); });
    checkQueue_.post([this, id, fd] {
        const auto verified = verifier_.verify(fd);
        const pid_t pid = connectedPid(fd);
        if (!verified) {
            logLater("Pair refusé (pid " + std::to_string(pid) +
                     ") : " + describe(verified.error()));
        }
        send(Verdict{id, verified.has_value(), pid});
    });
}

// From the I/O and check threads: the log is written on the main thread, as everything else.
void HelperServer::logLater(std::string line) {
    mainQueue_.post(
        [this, line = std::move(line)] { logger_.log(LogLevel::error, kHelperLogCategory, line); });
}

void HelperServer::readFrom(std::uint64_t id) {
    Connection& connection = connections_.at(id);
    char buffer[kReadChunk];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    iovec vector{buffer, sizeof buffer};
    msghdr message{};
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // The kernel never joins bytes of different senders in one read, so each read has one sender.
    const ssize_t count = ::recvmsg(connection.fd, &message, MSG_CMSG_CLOEXEC);
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
        return;
    }
    if (count < 0) {
        closeConnection(id);
        return;
    }
    if (count == 0) {
        // A client that stops sending still gets the answers it asked for.
        connection.peerDoneSending = true;
        closeWhenFinished(id);
        return;
    }
    // The connection may have been handed to another process after the check: its requests are
    // not the checked application's.
    if (const pid_t sender = senderPid(message); sender != connection.verifiedPid) {
        logLater("Requête refusée : envoyée par le pid " + std::to_string(sender) +
                 ", connexion vérifiée pour le pid " + std::to_string(connection.verifiedPid));
        closeConnection(id);
        return;
    }
    connection.input.append(buffer, static_cast<std::size_t>(count));
    if (!takeLines(id, connection)) {
        closeConnection(id);
    }
}

// False when the client broke the protocol: a line that does not decode, or one too long.
bool HelperServer::takeLines(std::uint64_t id, Connection& connection) {
    std::size_t start = 0;
    for (std::size_t end; (end = connection.input.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const auto request =
            decodeHelperRequest(std::string_view{connection.input}.substr(start, end - start));
        if (!request) {
            return false;
        }
        ++connection.pendingRequests;
        dispatchHelperRequest(*request, *router_, [this, id](std::string line) {
            send(ReplyLine{id, line});
        });
    }
    connection.input.erase(0, start);
    return connection.input.size() <= kHelperLineLimit;
}

void HelperServer::flush(std::uint64_t id) {
    Connection& connection = connections_.at(id);
    while (!connection.output.empty()) {
        const ssize_t sent =
            ::send(connection.fd, connection.output.data(), connection.output.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent < 0 && errno == EAGAIN) {
            return;
        }
        if (sent < 0) {
            closeConnection(id);
            return;
        }
        connection.output.erase(0, static_cast<std::size_t>(sent));
    }
    closeWhenFinished(id);
}

void HelperServer::closeWhenFinished(std::uint64_t id) {
    const Connection& connection = connections_.at(id);
    if (connection.peerDoneSending && connection.pendingRequests == 0 &&
        connection.output.empty()) {
        closeConnection(id);
    }
}

void HelperServer::closeConnection(std::uint64_t id) {
    ::close(connections_.at(id).fd);
    connections_.erase(id);
    mainQueue_.post([this] { runtime_.connectionClosed(); });
}

} // namespace tarnel
