// Runs the built relay tool as its hooks do: one process, arguments, a payload on standard input,
// a controlled environment; collects how it ended and everything it printed.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnel::test {

enum class InputMode {
    payload,            // a pipe carrying the payload, closed once written
    nonBlockingPayload, // the same through a pipe whose reading end does not block
    leftOpen,           // a pipe that is never written to nor closed
    closed,             // descriptor 0 closed
    directory,          // descriptor 0 open on a folder, so every read fails
};

struct RelayInvocation {
    std::vector<std::string> arguments; // after the program name
    InputMode input = InputMode::payload;
    std::string payload;
    // Set (or, with no value, remove) in a copy of this process's environment.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    // Started with SIGALRM blocked, as an agent may start its hooks.
    bool alarmBlocked = false;
};

struct RelayRun {
    std::optional<int> exitStatus; // absent when a signal ended it
    std::optional<int> terminatingSignal;
    bool killedByWatchdog = false;
    std::string standardOutput;
    std::string standardError;
    std::string unreadInput; // payload bytes the tool left in its input pipe
    std::chrono::duration<double> elapsed{};
};

// Blocks until the tool has ended; a tool still running after a watchdog delay is killed.
RelayRun runRelay(const std::filesystem::path& tool, const RelayInvocation& invocation);

} // namespace tarnel::test
