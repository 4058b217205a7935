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

void expectGone(const std::string& displayNumber) {
    EXPECT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X" + displayNumber));
    EXPECT_FALSE(std::filesystem::exists("/tmp/.X" + displayNumber + "-lock"));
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
    {
        auto one = startOrFail("640x480x24");
        auto other = startOrFail("800x600x24");
        ASSERT_TRUE(one && other);
        first = number(*one);
        second = number(*other);
        EXPECT_NE(one->name(), other->name());
        EXPECT_TRUE(acceptsConnections(*one));
        EXPECT_TRUE(acceptsConnections(*other));
    }
    EXPECT_TRUE(noChildLeft());
    expectGone(first);
    expectGone(second);
}

TEST(VirtualDisplay, stopEndsTheServerAtOnceAndKeepsItsName) {
    auto display = startOrFail("640x480x24");
    ASSERT_TRUE(display);
    const std::string name = display->name();
    display->stop();
    EXPECT_EQ(display->name(), name);
    EXPECT_TRUE(noChildLeft());
    expectGone(name.substr(1));
    display->stop();
}

TEST(VirtualDisplay, theServerFollowsItsObjectWhenMoved) {
    auto display = startOrFail("640x480x24");
    ASSERT_TRUE(display);
    std::optional<VirtualDisplay> moved{std::move(*display)};
    display.reset();
    EXPECT_TRUE(acceptsConnections(*moved));
    const std::string name = moved->name();
    moved.reset();
    EXPECT_TRUE(noChildLeft());
    expectGone(name.substr(1));
}

TEST(VirtualDisplay, aScreenTheServerRefusesIsReportedAndLeavesNoChild) {
    const auto display = VirtualDisplay::start("not-a-screen");
    ASSERT_FALSE(display);
    EXPECT_EQ(display.error(), VirtualDisplayError::noDisplayNumber);
    EXPECT_TRUE(noChildLeft());
}

} // namespace
} // namespace tarnel
