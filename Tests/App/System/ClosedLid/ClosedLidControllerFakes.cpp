/*
 * Acts as a fake closed-lid helper: a Unix stream socket served on the test's fd watcher. Each
 * connection's bytes are buffered up to a line feed, decoded, recorded in requests and answered by
 * the current script. The script defaults to wellBehaved, which tracks whether the override is
 * applied in applied_ shared across every connection. override wraps that default for one method.
 * Deferred requests keep their socket until releaseDeferred answers them the well-behaved way.
 */
#include "ClosedLidControllerFakes.h"

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarnel::closedlid_test {

struct ScriptedHelper::Client {
    int fd = -1;
    std::string incoming;
    std::unique_ptr<FdWatch> watch;
    // The watch is dropped before the descriptor is closed, so the watcher never polls a closed or
    // reused descriptor.
    ~Client() {
        watch.reset();
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

ScriptedHelper::ScriptedHelper(std::string socketPath, FdWatcher& watcher)
    : path_(std::move(socketPath)), watcher_(watcher) {
    // Non-blocking sockets make accept and recv return at once instead of stalling the test's
    // loop.
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the buffer, so the path stays terminated; a longer path
    // would be cut short.
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, SOMAXCONN) != 0) {
        // A helper that cannot listen leaves every test meaningless, so construction aborts the
        // run.
        std::abort();
    }
    listenWatch_ = watcher_.watchReadable(listenFd_, [this] { accept(); });
    script_ = [this](const HelperRequest& request) {
        return wellBehaved(request, applied_);
    };
}

ScriptedHelper::~ScriptedHelper() {
    // Clients go first, then the listening watch, before the descriptor is closed. Unlinking the
    // socket file lets the next test bind the same path.
    clients_.clear();
    listenWatch_.reset();
    ::close(listenFd_);
    ::unlink(path_.c_str());
}

// Heartbeats report whether an enable was applied and not yet undone by a restore, sleep or
// shutdown. Example: enable then heartbeat gives true; after restoreSleep, a heartbeat gives
// false. An unknown method gets no answer.
ScriptedHelper::Answer ScriptedHelper::wellBehaved(const HelperRequest& request, bool& applied) {
    auto reply = [&](const char* value) {
        return Answer::raw(replyLine(request.id, value));
    };
    switch (request.method) {
    case HelperMethod::protocolVersion:
        return reply("2");
    case HelperMethod::enableClosedLid:
        applied = true;
        return reply("null");
    case HelperMethod::heartbeat:
        return reply(applied ? "true" : "false");
    case HelperMethod::restoreSleep:
    case HelperMethod::sleepNow:
    case HelperMethod::shutDown:
        applied = false;
        return reply("null");
    }
    return Answer::silence();
}

void ScriptedHelper::override(HelperMethod method, Script answer) {
    script_ = [this, method, answer = std::move(answer)](const HelperRequest& request) {
        return request.method == method ? answer(request) : wellBehaved(request, applied_);
    };
}

int ScriptedHelper::count(HelperMethod method) const {
    return static_cast<int>(std::ranges::count(requests, method));
}

void ScriptedHelper::releaseDeferred() {
    // The list is emptied before sending, so each held request is answered once. The answer is
    // computed at release time from the current applied_.
    for (const auto& [fd, request] : std::exchange(deferred_, {})) {
        const std::string text = wellBehaved(request, applied_).text + "\n";
        (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    }
}

void ScriptedHelper::accept() {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
        return;
    }
    ++connections_;
    auto client = std::make_unique<Client>();
    client->fd = fd;
    Client* raw = client.get();
    // The raw pointer stays valid because clients_ owns each client until the helper is destroyed.
    client->watch = watcher_.watchReadable(fd, [this, raw] { serve(*raw); });
    clients_.push_back(std::move(client));
}

void ScriptedHelper::serve(Client& client) {
    char buffer[4096];
    const ssize_t count = ::recv(client.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    // On end of stream or error the client is only unwatched; its descriptor stays open until the
    // destructor.
    if (count <= 0) {
        client.watch.reset();
        return;
    }
    client.incoming.append(buffer, static_cast<std::size_t>(count));
    // One read may carry several requests or half of one. Complete lines are handled in order, and
    // the rest waits for the next read.
    for (auto end = client.incoming.find('\n'); end != std::string::npos;
         end = client.incoming.find('\n')) {
        const auto request = decodeHelperRequest(client.incoming.substr(0, end));
        client.incoming.erase(0, end + 1);
        // Lines that do not decode are dropped without being recorded or answered.
        if (!request) {
            continue;
        }
        requests.push_back(request->method);
        const Answer answer = script_(*request);
        // The connection is shut down before anything is sent, and the remaining buffered requests
        // are abandoned.
        if (answer.kind == Answer::Kind::close) {
            ::shutdown(client.fd, SHUT_RDWR);
            client.watch.reset();
            return;
        }
        if (answer.kind == Answer::Kind::deferred) {
            deferred_.emplace_back(client.fd, *request);
            continue;
        }
        if (answer.kind == Answer::Kind::cutOff) {
            (void)::send(client.fd, answer.text.data(), answer.text.size(), MSG_NOSIGNAL);
            ::shutdown(client.fd, SHUT_RDWR);
            client.watch.reset();
            return;
        }
        if (answer.kind == Answer::Kind::line) {
            const std::string text = answer.text + "\n";
            // A failed send stops this read's processing; later buffered lines are handled on the
            // next readable event.
            if (::send(client.fd, text.data(), text.size(), MSG_NOSIGNAL) < 0) {
                return;
            }
        }
    }
}

} // namespace tarnel::closedlid_test
