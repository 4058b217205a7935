// Listens on a Unix-domain stream socket that only the current user can reach and hands what each
// connection sent, split into lines, to a handler on a reader thread of its own. Nothing is ever
// written back to a peer; the agent event socket is built on it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace tarnel {

// How much one connection may cost the reader. A peer cannot hold the reader: connections are
// served side by side, and each is cut off at its deadline or once enough bytes were collected.
struct LocalLineLimits {
    // Reading a connection stops once this many bytes are collected (checked before each read).
    std::size_t collectBytes = 65'536;
    std::size_t readChunkBytes = 4'096;
    std::chrono::milliseconds readTimeout{1'000};
    std::chrono::milliseconds connectionDeadline{2'000};
    // Further peers wait in the listen backlog while this many connections are open.
    std::size_t maxOpenConnections = 64;
};

enum class LocalLineServerError { socketFailed, pathTooLong, listenFailed };

struct LocalLineServerFailure {
    LocalLineServerError error;
    int systemError = 0; // errno of the failing call, for listenFailed
};

class LocalLineServer {
public:
    // Lines of one connection, in order, empty lines dropped; run on the reader thread.
    using LinesHandler = std::function<void(std::vector<std::string> lines)>;
    // Run on the reader thread when it stops reading for good on its own (a hard poll failure),
    // with the errno of the failure; the server then no longer reports itself listening.
    using StoppedHandler = std::function<void(int systemError)>;
    // The wait that can fail, replaceable so that tests can make it fail.
    using PollCall = int (*)(pollfd* fds, nfds_t count, int timeout);

    static constexpr std::size_t kMaxPathBytes = 103;
    static constexpr int kListenBacklog = 16;

    // `allowedPeer` is the only user whose connections are read; the others are closed unread.
    LocalLineServer(std::string path, LinesHandler onLines, LocalLineLimits limits = {});
    LocalLineServer(std::string path, LinesHandler onLines, LocalLineLimits limits,
                    uid_t allowedPeer);
    ~LocalLineServer();

    LocalLineServer(const LocalLineServer&) = delete;
    LocalLineServer& operator=(const LocalLineServer&) = delete;

    // Replaces the user's own socket file left at the path, if any, with a socket file of mode 0600
    // (never more open than that, not even between bind and chmod) and starts reading; anything
    // else at the path is kept and the start fails. The socket file is left behind when the
    // server goes away; the next start removes it.
    std::expected<void, LocalLineServerFailure> start();
    bool isListening() const { return listenFd_ >= 0 && !readerStopped_; }
    // Before start() only.
    void setOnStopped(StoppedHandler onStopped) { onStopped_ = std::move(onStopped); }
    void setPollCall(PollCall poll) { poll_ = poll; }

private:
    struct Connection;

    std::expected<int, LocalLineServerFailure> bindSocket() const;
    void stop();
    void run();
    void acceptPending(std::vector<Connection>& open);
    bool receive(Connection& connection) const;
    void finish(Connection& connection) const;

    std::string path_;
    LinesHandler onLines_;
    LocalLineLimits limits_;
    uid_t allowedPeer_;
    int listenFd_ = -1;
    int stopFd_ = -1;
    std::chrono::steady_clock::time_point acceptPausedUntil_{};
    StoppedHandler onStopped_;
    PollCall poll_ = ::poll;
    std::atomic<bool> readerStopped_ = false;
    std::thread reader_;
};

// Splits at every line feed, dropping empty pieces; the last piece needs no line feed.
std::vector<std::string> splitLines(std::string_view bytes);

} // namespace tarnel
