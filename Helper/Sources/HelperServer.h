// Serves the helper's socket: accepts connections from systemd's listening socket, checks each
// peer, reads request lines and brings them to the runtime on the main queue, answers the protocol
// version at once, ticks the runtime every second, and hands the socket back to systemd on the
// idle exit without dropping a connection.
#pragma once

#include "HelperRuntime.h"
#include "PeerVerifier.h"
#include "SerialQueue.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace tarnel {

struct HelperServerLimits {
    LeaseDuration tickInterval = std::chrono::seconds{1};
    // Beyond these a client only waits in the listening socket's backlog.
    std::size_t maxConnections = 16;
    // Requests of one connection on their way to the main queue; more are left unread meanwhile,
    // so that no client can bury the lease checks under a heap of work.
    std::size_t maxPendingRequests = 4;
    // Replies a client leaves unread; past this it is dropped.
    std::size_t maxUnsentBytes = 64 * 1024;
};

class HelperServer {
public:
    HelperServer(HelperRuntime& runtime, const PeerVerifier& verifier, Logger& logger,
                 HelperServerLimits limits = {});
    ~HelperServer();
    HelperServer(const HelperServer&) = delete;
    HelperServer& operator=(const HelperServer&) = delete;

    // Runs the runtime (recovery first, then the socket) until the idle exit; the listening socket
    // stays open for systemd, which starts the helper again for any connection left waiting.
    // Returns the process's exit status.
    int serve(int listenFd);

private:
    struct Connection {
        int fd = -1;
        bool verified = false;
        pid_t verifiedPid = 0; // the process checked at accept; every request must come from it
        bool peerDoneSending = false;
        std::size_t pendingRequests = 0;
        std::string input;
        std::string output;
    };
    struct ReplyLine {
        std::uint64_t connection;
        std::string line;
    };
    struct Verdict {
        std::uint64_t connection;
        bool accepted;
        pid_t pid = 0;
    };
    struct CloseDoor {};
    struct OpenDoor {};
    struct Stop {};
    using Message = std::variant<ReplyLine, Verdict, CloseDoor, OpenDoor, Stop>;

    class Router;

    // Main queue.
    void onTick();
    void onDoorClosed(std::size_t openConnections);

    // Any thread.
    void send(Message message);

    // I/O thread.
    void ioLoop();
    void handleMessages(bool& running);
    void handle(ReplyLine& reply);
    void handle(const Verdict& verdict);
    void acceptConnection();
    void readFrom(std::uint64_t id);
    void logLater(std::string line);
    bool takeLines(std::uint64_t id, Connection& connection);
    void flush(std::uint64_t id);
    void closeConnection(std::uint64_t id);
    void closeWhenFinished(std::uint64_t id);

    HelperRuntime& runtime_;
    const PeerVerifier& verifier_;
    Logger& logger_;
    HelperServerLimits limits_;
    SerialQueue mainQueue_;
    SerialQueue checkQueue_;
    std::unique_ptr<Router> router_;

    int listenFd_ = -1;
    int wakeFd_ = -1;
    int tickFd_ = -1;
    std::atomic<bool> tickQueued_ = false;
    bool exitUnderWay_ = false; // main queue only

    std::mutex inboxMutex_;
    std::vector<Message> inbox_;

    // I/O thread only.
    std::map<std::uint64_t, Connection> connections_;
    std::uint64_t nextConnection_ = 1;
    bool doorOpen_ = true;
};

} // namespace tarnel
