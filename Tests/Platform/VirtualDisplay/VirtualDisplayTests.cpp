// The private X server against the real Xvfb: parallel starts take different displays, and an
// ended server leaves no process, no zombie, no socket and no lock behind.
#include "VirtualDisplay/VirtualDisplay.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnel {
namespace {

std::string number(const VirtualDisplay& display) {
    return display.name().substr(1);
}

std::string socketPath(const VirtualDisplay& display) {
    return "/tmp/.X11-unix/X" + number(display);
}

bool acceptsConnections(const VirtualDisplay& display) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socketPath(display);
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool connected =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// True when this process has no child left, neither running nor unreaped.
bool noChildLeft() {
    int status = 0;
    return ::waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

// The process that listens on the display's socket; none when nothing does.
std::optional<pid_t> listener(const std::string& displayNumber) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + displayNumber;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    std::optional<pid_t> pid;
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0) {
        pid = credentials.pid;
    }
    ::close(fd);
    return pid;
}

// The ended server listens no more and left no socket or lock. Other tests start servers in
// parallel, and one may take the freed display at once: then another process listens there, and
// the files are its own.
void expectGone(const std::string& displayNumber, std::optional<pid_t> server) {
    ASSERT_TRUE(server) << "nothing listened on the server's display while it ran";
    // Read before asking who listens: a server makes its files before it listens.
    const bool socketThere = std::filesystem::exists("/tmp/.X11-unix/X" + displayNumber);
    const bool lockThere = std::filesystem::exists("/tmp/.X" + displayNumber + "-lock");
    const std::optional<pid_t> now = listener(displayNumber);
    EXPECT_NE(now, server) << "the ended server still listens";
    if (!now) {
        EXPECT_FALSE(socketThere) << "the ended server's socket is still there";
        EXPECT_FALSE(lockThere) << "the ended server's lock is still there";
    }
}

std::optional<VirtualDisplay> startOrFail(const std::string& screen) {
    auto display = VirtualDisplay::start(screen);
    if (!display) {
        ADD_FAILURE() << describe(display.error());
        return std::nullopt;
    }
    return std::move(*display);
}

TEST(VirtualDisplay, parallelServersTakeTheirOwnDisplaysAndLeaveNothingWhenDropped) {
    std::string first;
    std::string second;
    std::optional<pid_t> firstServer;
    std::optional<pid_t> secondServer;
    {
        auto one = startOrFail("640x480x24");
        auto other = startOrFail("800x600x24");
        ASSERT_TRUE(one && other);
        first = number(*one);
        second = number(*other);
        firstServer = listener(first);
        secondServer = listener(second);
        EXPECT_NE(one->name(), other->name());
        EXPECT_TRUE(acceptsConnections(*one));
        EXPECT_TRUE(acceptsConnections(*other));
    }
    EXPECT_TRUE(noChildLeft());
    expectGone(first, firstServer);
    expectGone(second, secondServer);
}

TEST(VirtualDisplay, stopEndsTheServerAtOnceAndKeepsItsName) {
    auto display = startOrFail("640x480x24");
    ASSERT_TRUE(display);
    const std::string name = display->name();
    const std::optional<pid_t> server = listener(name.substr(1));
    display->stop();
    EXPECT_EQ(display->name(), name);
    EXPECT_TRUE(noChildLeft());
    expectGone(name.substr(1), server);
    display->stop();
}

TEST(VirtualDisplay, theServerFollowsItsObjectWhenMoved) {
    auto display = startOrFail("640x480x24");
    ASSERT_TRUE(display);
    std::optional<VirtualDisplay> moved{std::move(*display)};
    display.reset();
    EXPECT_TRUE(acceptsConnections(*moved));
    const std::string name = moved->name();
    const std::optional<pid_t> server = listener(name.substr(1));
    moved.reset();
    EXPECT_TRUE(noChildLeft());
    expectGone(name.substr(1), server);
}

TEST(VirtualDisplay, aScreenTheServerRefusesIsReportedAndLeavesNoChild) {
    const auto display = VirtualDisplay::start("not-a-screen");
    ASSERT_FALSE(display);
    EXPECT_EQ(display.error(), VirtualDisplayError::noDisplayNumber);
    EXPECT_TRUE(noChildLeft());
}

} // namespace
} // namespace tarnel
