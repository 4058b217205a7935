/*
 * Starts an Xvfb server as a child process and learns which display it took. The server writes its
 * display number into a pipe, and the parent reads it up to the line break. The object then owns
 * the child, and its destructor stops it. A move hands the process over and leaves the source with
 * pid 0, so the source stops nothing.
 */
#include "VirtualDisplay.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace tarnel {

namespace {

constexpr const char* kServer = "/usr/bin/Xvfb";
constexpr std::size_t kMaximumNumberLength = 16;

// Xvfb writes its display number followed by a line break once it accepts connections.
std::string readDisplayNumber(int fd) {
    std::string number;
    char c = 0;
    // Reads one byte at a time so nothing past the line break is consumed. The length cap ends the
    // loop if no line break comes. End of file or a read error returns what was read so far, which
    // is empty if the server died first.
    while (number.size() < kMaximumNumberLength) {
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got != 1 || c == '\n') {
            break;
        }
        number.push_back(c);
    }
    return number;
}

void stopServer(pid_t pid) {
    ::kill(pid, SIGTERM);
    int status = 0;
    // Retries only when interrupted, so the stopped child is always reaped.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

std::expected<VirtualDisplay, VirtualDisplayError>
VirtualDisplay::start(const std::string& screenSize) {
    if (::access(kServer, X_OK) != 0) {
        return std::unexpected(VirtualDisplayError::notInstalled);
    }
    int pipeFds[2];
    // Close-on-exec keeps the read end out of the child.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return std::unexpected(VirtualDisplayError::startFailed);
    }
    const std::string writeFd = std::to_string(pipeFds[1]);
    std::vector<std::string> arguments{kServer,    "-displayfd", writeFd, "-screen", "0",
                                       screenSize, "-nolisten",  "tcp",   "-noreset"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Keep the write end open in the child (dup onto itself clears close-on-exec) and silence the
    // server's chatter.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], pipeFds[1]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, kServer, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return std::unexpected(VirtualDisplayError::startFailed);
    }
    const std::string number = readDisplayNumber(pipeFds[0]);
    ::close(pipeFds[0]);
    if (number.empty()) {
        stopServer(pid);
        return std::unexpected(VirtualDisplayError::startFailed);
    }
    return VirtualDisplay(pid, ":" + number);
}

VirtualDisplay::VirtualDisplay(VirtualDisplay&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)), name_(std::move(other.name_)) {}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ > 0) {
        stopServer(pid_);
    }
}

} // namespace tarnel
