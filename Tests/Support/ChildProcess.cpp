/*
 * Runs test child programs with posix_spawn, plus a socket activator that starts a helper program
 * when its socket is connected. ChildProcess spawns with the parent's environment overlaid by
 * additions, optionally pipes stdin and stdout for line-wise talk, appends output to a file and
 * hands a listening socket over as fd 3; its destructor kills and reaps a child whose exit it has
 * not seen. SocketActivator binds a Unix socket and runs a thread that polls it, starts the helper
 * through a shell that sets LISTEN_PID and LISTEN_FDS, and records each exit status, starting no
 * new helper while one runs. Destroying it stops and joins that thread.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarnel::test {

namespace {

// Keyed by the text before the first '=', so an addition replaces the parent's variable of the
// same name; the map also sorts the result by name.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& additions) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        merged[text.substr(0, text.find('='))] = text;
    }
    for (const auto& text : additions) {
        merged[text.substr(0, text.find('='))] = text;
    }
    std::vector<std::string> result;
    for (auto& [name, text] : merged) {
        result.push_back(text);
    }
    return result;
}

// The pointers point into `texts`, which must outlive them unchanged; the trailing null ends the
// array as exec expects.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts) {
        result.push_back(text.data());
    }
    result.push_back(nullptr);
    return result;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, Options options) {
    // Writing to a child that already left must fail the write, not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    if (options.pipes) {
        // Both pipes are close-on-exec; dup2 onto 0 and 1 clears that flag only on the copies, so
        // the child keeps no other pipe end.
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) {
            std::abort();
        }
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    } else {
        // Without pipes the child reads an empty stdin instead of the test's.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (!options.outputFile.empty()) {
        const int flags = O_WRONLY | O_CREAT | O_APPEND;
        // With pipes stdout stays on the pipe and only stderr goes to the file; O_APPEND lets
        // several children share one log.
        if (!options.pipes) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.outputFile.c_str(),
                                             flags, 0644);
        }
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.outputFile.c_str(), flags,
                                         0644);
    }
    if (options.listenFd >= 0) {
        // Fd 3 is the first passed socket under the LISTEN_FDS convention.
        posix_spawn_file_actions_adddup2(&actions, options.listenFd, 3);
    }
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = mergedEnvironment(options.environment);
    auto argumentPointers = pointers(arguments);
    auto environmentPointers = pointers(environment);
    if (::posix_spawn(&pid_, arguments[0].c_str(), &actions, nullptr, argumentPointers.data(),
                      environmentPointers.data()) != 0) {
        // With pid_ at -1 the destructor and kill send no signal.
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (options.pipes) {
        ::close(input[0]);
        ::close(output[1]);
        // The parent keeps the write end of the child's stdin and the read end of its stdout.
        stdinFd_ = input[1];
        stdoutFd_ = output[0];
    }
}

ChildProcess::~ChildProcess() {
    // A child whose exit waitForExit already collected is left alone; any other is killed and
    // reaped, leaving no zombie.
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    for (int fd : {stdinFd_, stdoutFd_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void ChildProcess::writeLine(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(stdinFd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        // The child is gone; the reads that follow will say so.
    }
}

// Returns one line without its newline; bytes after it stay in pendingOutput_ for the next call,
// as does a partial line when it times out, hits end of file or fails to read.
std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const auto end = pendingOutput_.find('\n'); end != std::string::npos) {
            std::string line = pendingOutput_.substr(0, end);
            pendingOutput_.erase(0, end + 1);
            return line;
        }
        // Recomputed each round, so one deadline covers all the reads together.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{stdoutFd_, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
            return std::nullopt;
        }
        char buffer[4096];
        const ssize_t count = ::read(stdoutFd_, buffer, sizeof buffer);
        if (count <= 0) {
            return std::nullopt;
        }
        pendingOutput_.append(buffer, static_cast<std::size_t>(count));
    }
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    eventually(
        [this] {
            if (status_) {
                return true;
            }
            int status = 0;
            // Reaps without blocking and caches the status in status_, so later calls and the
            // destructor know the child is gone.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                // A death by signal is encoded as 128 plus the signal, e.g. SIGKILL (9) gives 137.
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            return status_.has_value();
        },
        timeout);
    return status_;
}

void ChildProcess::kill(int signal) {
    // Sends nothing once the exit was collected.
    if (pid_ > 0 && !status_) {
        ::kill(pid_, signal);
    }
}

SocketActivator::SocketActivator(std::string socketPath, std::vector<std::string> argv,
                                 std::vector<std::string> environment, std::string logFile)
    : socketPath_(std::move(socketPath)), argv_(std::move(argv)),
      environment_(std::move(environment)), logFile_(std::move(logFile)) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path longer than sun_path is cut to fit.
    std::strncpy(address.sun_path, socketPath_.c_str(), sizeof address.sun_path - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        std::abort();
    }
    // Never 3: handing fd 3 to itself would keep its close-on-exec flag.
    listenFd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    // The thread uses this object, so the destructor must join it before the members go.
    thread_ = std::thread{[this] {
        watch();
    }};
}

SocketActivator::~SocketActivator() {
    // Each round of watch waits at most about 20 ms, so it sees the flag soon and join returns.
    stopping_ = true;
    thread_.join();
    ::close(listenFd_);
}

std::vector<int> SocketActivator::exits() {
    std::lock_guard lock{mutex_};
    return exits_;
}

void SocketActivator::watch() {
    std::optional<ChildProcess> helper;
    while (!stopping_) {
        if (helper) {
            // While a helper runs the socket is not polled, so connections wait in the backlog
            // until it exits; its status is appended under the mutex that exits() takes.
            if (const auto status = helper->waitForExit(std::chrono::milliseconds{20})) {
                std::lock_guard lock{mutex_};
                exits_.push_back(*status);
                helper.reset();
                running_ = false;
            }
            continue;
        }
        pollfd entry{listenFd_, POLLIN, 0};
        if (::poll(&entry, 1, 20) <= 0) {
            continue;
        }
        // The shell sets LISTEN_PID to its own pid, which exec keeps for the program; "$0" is the
        // first element of argv_.
        std::vector<std::string> argv{"/bin/sh", "-c", "LISTEN_PID=$$ LISTEN_FDS=1 exec \"$0\""};
        argv.insert(argv.end(), argv_.begin(), argv_.end());
        running_ = true;
        ++starts_;
        // The helper gets the listening socket as fd 3 and no pipes; when watch ends, the
        // optional's destructor kills a helper still running.
        helper.emplace(argv, ChildProcess::Options{environment_, logFile_, false, listenFd_});
    }
}

std::string readFile(const std::string& path) {
    // An unreadable file yields an empty string.
    std::ifstream file{path};
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

} // namespace tarnel::test
