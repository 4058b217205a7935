// What the closed-lid controller's tests start for themselves besides the private bus: a temporary
// folder, child processes, and a stand-in for systemd's socket activation that starts the helper's
// test build on demand.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace tarnel::closedlid_test {

class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A child process, killed and reaped when dropped.
class ChildProcess {
public:
    struct Options {
        std::vector<std::string> environment; // added to ours, NAME=value
        std::string outputFile;               // stdout and stderr appended there when set
        int listenFd = -1;                    // handed over as fd 3 when set
    };
    ChildProcess(const std::vector<std::string>& argv, Options options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The exit status once it has ended; absent while it runs (within `timeout`).
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// What systemd does for the helper's socket unit: holds the listening socket and starts the
// helper (with the socket as fd 3) whenever a connection waits and no helper runs.
class SocketActivator {
public:
    SocketActivator(std::string socketPath, std::vector<std::string> argv,
                    std::vector<std::string> environment, std::string logFile);
    ~SocketActivator();
    SocketActivator(const SocketActivator&) = delete;
    SocketActivator& operator=(const SocketActivator&) = delete;

    int starts() const { return starts_; }

private:
    void watch();

    std::string socketPath_;
    std::vector<std::string> argv_;
    std::vector<std::string> environment_;
    std::string logFile_;
    int listenFd_ = -1;
    std::atomic<bool> stopping_ = false;
    std::atomic<int> starts_ = 0;
    std::thread thread_;
};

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

} // namespace tarnel::closedlid_test
