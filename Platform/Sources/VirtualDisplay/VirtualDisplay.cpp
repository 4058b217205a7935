#include "VirtualDisplay/VirtualDisplay.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace tarnel {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kServer = "/usr/bin/Xvfb";
constexpr std::size_t kMaximumNumberLength = 16;
// Only keep a server that never comes up or never goes from holding its user; a loaded machine
// may need long for either.
constexpr auto kStartPatience = 60s;
constexpr auto kStopPatience = 20s;
constexpr auto kExitPoll = 20ms;

// The server's socket for display number `number`, where every local client connects.
std::string socketPath(std::string_view number) {
    return std::string("/tmp/.X11-unix/X").append(number);
}

// With -displayfd the server writes its display number and a line break once it listens; absent
// when it does not within the patience or ends first.
std::optional<std::string> readDisplayNumber(int fd) {
    const auto deadline = Clock::now() + kStartPatience;
    std::string number;
    while (number.size() < kMaximumNumberLength) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return std::nullopt;
        }
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got != 1 || c == '\n') {
            break;
        }
        number.push_back(c);
    }
    if (number.empty()) {
        return std::nullopt;
    }
    return number;
}

bool acceptsConnections(std::string_view number) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socketPath(number);
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    int result = 0;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    ::close(fd);
    return result == 0;
}

// Reaps `pid` once it has ended, polling until `patience` passes.
bool reaped(pid_t pid, std::chrono::milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    for (;;) {
        int status = 0;
        const pid_t result = ::waitpid(pid, &status, WNOHANG);
        if (result == pid || (result < 0 && errno != EINTR)) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kExitPoll);
    }
}

// Ends the server and reaps it. Asked to end, it removes its lock and socket itself; killed
// outright, it cannot, so both go here.
void stopServer(pid_t pid, std::string_view number) {
    ::kill(pid, SIGTERM);
    if (reaped(pid, kStopPatience)) {
        return;
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!number.empty()) {
        std::error_code ignored;
        std::filesystem::remove(std::string("/tmp/.X").append(number).append("-lock"), ignored);
        std::filesystem::remove(socketPath(number), ignored);
    }
}

} // namespace

std::string_view describe(VirtualDisplayError error) {
    switch (error) {
    case VirtualDisplayError::notInstalled:
        return "no X server to start: /usr/bin/Xvfb is not installed";
    case VirtualDisplayError::startFailed:
        return "Xvfb could not be started";
    case VirtualDisplayError::noDisplayNumber:
        return "Xvfb did not report a display number";
    case VirtualDisplayError::notAcceptingConnections:
        return "Xvfb reported a display number but does not accept connections there";
    }
    return "Xvfb failed";
}

std::expected<VirtualDisplay, VirtualDisplayError>
VirtualDisplay::start(const std::string& screenSize) {
    if (::access(kServer, X_OK) != 0) {
        return std::unexpected(VirtualDisplayError::notInstalled);
    }
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return std::unexpected(VirtualDisplayError::startFailed);
    }
    // With -displayfd the server takes the first display number whose lock it can create, which
    // no other server (a parallel test's or run's) holds, and writes the number once it listens.
    const std::string writeFd = std::to_string(pipeFds[1]);
    std::array<std::string, 9> arguments{kServer,    "-displayfd", writeFd, "-screen", "0",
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
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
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
    const std::optional<std::string> number = readDisplayNumber(pipeFds[0]);
    ::close(pipeFds[0]);
    if (!number) {
        stopServer(pid, {});
        return std::unexpected(VirtualDisplayError::noDisplayNumber);
    }
    if (!acceptsConnections(*number)) {
        stopServer(pid, *number);
        return std::unexpected(VirtualDisplayError::notAcceptingConnections);
    }
    return VirtualDisplay(pid, ":" + *number);
}

VirtualDisplay::VirtualDisplay(VirtualDisplay&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)), name_(std::move(other.name_)) {}

VirtualDisplay::~VirtualDisplay() {
    stop();
}

void VirtualDisplay::stop() {
    if (pid_ > 0) {
        stopServer(std::exchange(pid_, 0), std::string_view(name_).substr(1));
    }
}

} // namespace tarnel
