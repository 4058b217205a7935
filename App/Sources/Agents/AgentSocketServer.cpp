#include "Agents/AgentSocketServer.h"

#include "Logging/LogCategories.h"

#include <utility>

namespace tarnel {

namespace {
constexpr std::string_view kLogCategory = log_category::agents;
}

AgentSocketServer::AgentSocketServer(std::string path, Executor& mainThread, EventHandler onEvent,
                                     const WallClock& clock, Logger& logger, LocalLineLimits limits,
                                     LocalLineServer::PollCall poll)
    : mainThread_(mainThread),
      delivery_(std::make_shared<const Delivery>(Delivery{std::move(onEvent), clock})),
      logger_(logger),
      lines_(
          std::move(path), [this](std::vector<std::string> lines) { received(std::move(lines)); },
          limits) {
    lines_.setPollCall(poll);
    lines_.setOnStopped([this](int systemError) { readerStopped(systemError); });
}

void AgentSocketServer::start() {
    if (const auto started = lines_.start(); !started) {
        logger_.log(LogLevel::error, kLogCategory, logMessage(started.error()));
    }
}

// Reader thread; the log and the restart happen on the main thread, where start() may join it.
void AgentSocketServer::readerStopped(int systemError) {
    mainThread_.post([self = std::weak_ptr<AgentSocketServer*>(self_), systemError] {
        if (const auto alive = self.lock()) {
            AgentSocketServer& server = **alive;
            const bool restarting = server.restartsLeft_ > 0;
            server.logger_.log(LogLevel::error, kLogCategory,
                               "Socket agents : lecture arrêtée (" + std::to_string(systemError) +
                                   (restarting ? "), reprise de l'écoute" : "), abandon"));
            if (restarting) {
                --server.restartsLeft_;
                server.start();
            }
        }
    });
}

std::string AgentSocketServer::logMessage(const LocalLineServerFailure& failure) {
    switch (failure.error) {
    case LocalLineServerError::socketFailed:
        return "Socket agents : création impossible";
    case LocalLineServerError::pathTooLong:
        return "Socket agents : chemin trop long";
    case LocalLineServerError::listenFailed:
        break;
    }
    return "Socket agents : écoute impossible (" + std::to_string(failure.systemError) + ")";
}

// Reader thread. The sender's clock is not trusted: only the event's content is kept, and the
// main thread stamps it with its own time of receipt. Lines that are not records are skipped
// silently, so one bad line never costs the others.
void AgentSocketServer::received(std::vector<std::string> lines) {
    for (const auto& line : lines) {
        auto event = AgentEvent::fromWireLine(line);
        if (!event) {
            continue;
        }
        mainThread_.post([event = std::move(*event),
                          delivery = std::weak_ptr<const Delivery>(delivery_)]() mutable {
            if (const auto alive = delivery.lock()) {
                event.date = alive->clock.now();
                alive->onEvent(std::move(event));
            }
        });
    }
}

} // namespace tarnel
