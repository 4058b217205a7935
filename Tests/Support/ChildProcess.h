// Child processes for tests that drive real programs: a spawned child killed and reaped when
// dropped, a stand-in for systemd's socket activation, and small waiting and reading helpers.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace tarnel::test {

// A child process, killed and reaped when dropped.
class ChildProcess {
public:
    struct Options {
        std::vector<std::string> environment; // added to ours, NAME=value
        std::string outputFile;               // stdout and stderr appended there when set
        bool pipes = false;                   // stdin and stdout through pipes instead
        int listenFd = -1;                    // handed over as fd 3 when set
    };
    ChildProcess(const std::vector<std::string>& argv, Options options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    void writeLine(const std::string& line);
    // One line of its standard output, without the line feed; absent on timeout or end.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // The exit status once it has ended; absent while it runs (within `timeout`).
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    void kill(int signal);

private:
    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int stdoutFd_ = -1;
    std::string pendingOutput_;
    std::optional<int> status_;
};

// What systemd does for the helper's socket unit: holds the listening socket and starts the
// helper (with the socket as fd 3) whenever a connection waits and no helper runs.
class SocketActivator {
public:
    SocketActivator(std::string socketPath, std::vector<std::string> argv,
                    std::vector<std::string> environment, std::string logFile);
    ~SocketActivator();

    int starts() const { return starts_; }
    // Exit statuses of the helpers that have ended, in order.
    std::vector<int> exits();
    bool isRunning() const { return running_; }

private:
    void watch();

    std::string socketPath_;
    std::vector<std::string> argv_;
    std::vector<std::string> environment_;
    std::string logFile_;
    int listenFd_ = -1;
    std::atomic<bool> stopping_ = false;
    std::atomic<int> starts_ = 0;
    std::atomic<bool> running_ = false;
    std::mutex mutex_;
    std::vector<int> exits_;
    std::thread thread_;
};

// The whole content of a file, or empty.
std::string readFile(const std::string& path);

// Polls `condition` every few milliseconds until it holds or `timeout` passes.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
    }
    return true;
}

} // namespace tarnel::test
