// Stands in for the application's end of the agent event socket: listens at a path and, once the
// relay tool has run, hands back what each connection carried.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarnel::test {

class EventListener {
public:
    // Creates the missing folders of `path`, binds and listens with `backlog`.
    explicit EventListener(std::filesystem::path path, int backlog = 16);
    ~EventListener();
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;

    // Accepts every connection already queued and reads each to its end; empty when nobody
    // connected. Call once the tool has exited.
    std::vector<std::string> takeConnections();

    // Queues connections of our own until the backlog is full, so that the next connect blocks.
    void fillBacklog();

    // Stops listening but leaves the socket file behind, as a crashed application would.
    void closeLeavingFile();

    // The listening descriptor, non-blocking.
    int descriptor() const { return descriptor_; }

private:
    std::filesystem::path path_;
    int descriptor_ = -1;
    std::vector<int> backlogFillers_;
};

} // namespace tarnel::test
