// The application's end of the agent event channel: the socket "agent.sock" in the support folder
// on which the relay tool writes one agent event per connection. Lines are read and decoded on the
// server's own thread; each event is stamped with its time of receipt and handed to the main
// thread. Nothing is ever answered, and failures show only in the log.
#pragma once

#include "AgentLine/AgentEvent.h"
#include "Logging/Logger.h"
#include "Loop/Executor.h"
#include "Sockets/LocalLineServer.h"
#include "Time/WallClock.h"

#include <functional>
#include <memory>
#include <string>

namespace tarnel {

class AgentSocketServer {
public:
    using EventHandler = std::function<void(AgentEvent)>;

    // `onEvent` runs on `mainThread`, once per decoded event, in the order of arrival. `clock` is
    // read there too, to stamp each event. Events still queued when the server goes away are
    // dropped; `mainThread` must outlive the server.
    AgentSocketServer(std::string path, Executor& mainThread, EventHandler onEvent,
                      const WallClock& clock, Logger& logger, LocalLineLimits limits = {},
                      LocalLineServer::PollCall poll = ::poll);

    // Binds and starts reading; a failure is logged and leaves the application without agent
    // events for the rest of the run. A reader that stops on its own later is logged and started
    // again from the main thread (a few times at most, after which isListening() reads false), so
    // that the application never goes deaf while it seems to listen.
    void start();
    bool isListening() const { return lines_.isListening(); }

    // The failure as logged, under the category "agents".
    static std::string logMessage(const LocalLineServerFailure& failure);

private:
    void received(std::vector<std::string> lines);
    void readerStopped(int systemError);

    // What a queued event needs on the main thread; the queued task holds it weakly.
    struct Delivery {
        EventHandler onEvent;
        const WallClock& clock;
    };

    Executor& mainThread_;
    std::shared_ptr<const Delivery> delivery_;
    // A reader that keeps stopping is not restarted forever: it then reports not listening.
    static constexpr int kMaxRestarts = 5;
    int restartsLeft_ = kMaxRestarts;
    // Held weakly by the restart queued from the reader thread, which may outlive the server.
    std::shared_ptr<AgentSocketServer*> self_ = std::make_shared<AgentSocketServer*>(this);
    Logger& logger_;
    // Last, so that the reader thread has stopped before the members it uses go away.
    LocalLineServer lines_;
};

} // namespace tarnel
