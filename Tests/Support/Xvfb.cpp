#include "Xvfb.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarnel::test {

namespace {

using namespace std::chrono_literals;

constexpr const char* kServer = "/usr/bin/Xvfb";
// Only keep a server that never comes up or never goes from holding the test; a loaded machine
// may need long for either.
constexpr auto kStartPatience = 60s;
constexpr auto kStopPatience = 20s;

// The server's socket for display number `number`, where every local client connects.
std::string socketPath(const std::string& number) {
    return "/tmp/.X11-unix/X" + number;
}

bool acceptsConnections(const std::string& number) {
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

} // namespace

Xvfb::Xvfb(const std::string& screen) {
    if (::access(kServer, X_OK) != 0) {
        // Appended piece by piece: g++ 12 misreads a chain of `+` on literals as out of bounds.
        failure_.append("no X server to start: ").append(kServer).append(" is not installed");
        return;
    }
    // With -displayfd the server takes the first display number whose lock it can create, which
    // no other server (a parallel test's) holds, and writes the number once it is listening.
    const std::array<std::string_view, 9> arguments{kServer, "-displayfd", "1",   "-screen", "0",
                                                    screen,  "-nolisten",  "tcp", "-noreset"};
    server_.emplace(
        std::vector<std::string>(arguments.begin(), arguments.end()),
        ChildProcess::Options{
            .environment = {}, .outputFile = "/dev/null", .pipes = true, .listenFd = -1});
    const std::optional<std::string> number = server_->readLine(kStartPatience);
    if (!number || number->empty()) {
        failure_ = "Xvfb did not report a display number";
        stop();
        return;
    }
    if (!acceptsConnections(*number)) {
        failure_ = "Xvfb reported display :" + *number + " but does not accept connections there";
        stop();
        return;
    }
    display_ = ":" + *number;
}

Xvfb::~Xvfb() {
    stop();
}

void Xvfb::stop() {
    if (!server_) {
        return;
    }
    // Asked to end, the server removes its lock and socket itself.
    server_->kill(SIGTERM);
    if (!server_->waitForExit(kStopPatience) && !display_.empty()) {
        // Killed outright (by the child's end below), it cannot: both go with it.
        server_.reset();
        const std::string number = display_.substr(1);
        std::error_code ignored;
        std::filesystem::remove("/tmp/.X" + number + "-lock", ignored);
        std::filesystem::remove(socketPath(number), ignored);
    }
    server_.reset();
}

} // namespace tarnel::test
