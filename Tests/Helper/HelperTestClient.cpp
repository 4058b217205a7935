// Test stand-in for the application: connects to the helper's socket (argv[1]), sends what arrives
// on standard input and prints what the helper answers; exits when the helper closes. With
// "--from-child" after the path, a child process it forks does the talking over the same
// connection while the process that connected stays alive.
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool copy(int from, int to) {
    char buffer[4096];
    const ssize_t count = ::read(from, buffer, sizeof buffer);
    if (count <= 0) {
        return false;
    }
    return ::write(to, buffer, static_cast<std::size_t>(count)) == count;
}

} // namespace

int main(int argc, char** argv) {
    const bool fromChild = argc == 3 && std::strcmp(argv[2], "--from-child") == 0;
    if (argc != 2 && !fromChild) {
        return 2;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, argv[1], sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        return 3;
    }
    if (::write(STDOUT_FILENO, "connected\n", 10) != 10) {
        return 4;
    }
    if (fromChild) {
        const pid_t child = ::fork();
        if (child < 0) {
            return 5;
        }
        if (child > 0) {
            int status = 0;
            ::waitpid(child, &status, 0);
            return WIFEXITED(status) ? WEXITSTATUS(status) : 6;
        }
    }
    pollfd polled[2] = {{STDIN_FILENO, POLLIN, 0}, {fd, POLLIN, 0}};
    for (;;) {
        if (::poll(polled, 2, -1) < 0) {
            continue;
        }
        if (polled[0].revents != 0 && !copy(STDIN_FILENO, fd)) {
            ::shutdown(fd, SHUT_WR);
            polled[0].fd = -1;
        }
        if (polled[1].revents != 0 && !copy(fd, STDOUT_FILENO)) {
            return 0;
        }
    }
}
