/*
 * Runs a private Xvfb server for the shortcut tests and drives it over X. The constructor starts
 * Xvfb with -displayfd, so the server writes its display number into a pipe, and display_ is set
 * only once that number arrives. stop(), which the destructor also runs, terminates and reaps the
 * server, and setLayout runs setxkbmap against that display. ShortcutTypist opens its own xcb
 * connection and injects key presses and releases through the XTEST extension. sync() blocks until
 * the server has handled every earlier request, so call it after faking keys and before reading
 * their effect; grabKey reports whether the server accepted a passive grab.
 */
#include "ShortcutXvfb.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

// posix_spawnp takes the environment explicitly; passing environ gives the child this process's
// environment.
extern char** environ;

namespace tarnel::test {
namespace {

// A watchdog for a server that never comes up; it only ends a broken run sooner.
constexpr int kStartPatienceMilliseconds = 20000;
// Size of each read from the display pipe; the number arrives as one short line.
constexpr std::size_t kReadRoom = 32;

// Keeps appending chunks until a newline arrives. It answers empty when poll times out or fails,
// or when read hits end of file or an error, for instance because Xvfb died. "1\n" answers "1".
std::string readDisplayNumber(int descriptor) {
    std::string text;
    while (text.find('\n') == std::string::npos) {
        pollfd waiting{descriptor, POLLIN, 0};
        if (poll(&waiting, 1, kStartPatienceMilliseconds) <= 0) {
            return {};
        }
        std::array<char, kReadRoom> buffer{};
        const ssize_t count = read(descriptor, buffer.data(), buffer.size());
        if (count <= 0) {
            return {};
        }
        text.append(buffer.data(), static_cast<std::size_t>(count));
    }
    // Anything after the first newline is dropped.
    return text.substr(0, text.find('\n'));
}

// Output and errors of the child go to /dev/null. It answers the child's pid, or -1 when it cannot
// be spawned.
pid_t spawnQuiet(const std::vector<std::string>& arguments, int keepDescriptor = -1) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        // The posix_spawn argv type is not const, and the pointers stay valid because arguments
        // outlives the call.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (keepDescriptor >= 0) {
        // A dup2 onto itself clears close-on-exec for the child alone.
        posix_spawn_file_actions_adddup2(&actions, keepDescriptor, keepDescriptor);
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Retries a wait interrupted by a signal. It answers the exit code, or -1 when the child was
// killed by a signal or the wait failed.
int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

ShortcutXvfb::ShortcutXvfb() {
    int ends[2];
    // Both ends are close-on-exec, so only the write end, re-enabled by the dup2 in spawnQuiet,
    // reaches Xvfb.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return;
    }
    pid_ = spawnQuiet({"Xvfb", "-displayfd", std::to_string(ends[1]), "-nolisten", "tcp",
                       "-noreset", "-screen", "0", "640x480x24"},
                      ends[1]);
    // The parent closes its write end before reading, so if Xvfb exits without writing, read sees
    // end of file instead of waiting out the full patience.
    close(ends[1]);
    const std::string number = pid_ > 0 ? readDisplayNumber(ends[0]) : std::string();
    close(ends[0]);
    // On any failure display_ stays empty, but pid_ may still be set, so stop still ends the
    // process.
    if (!number.empty()) {
        display_ = ":" + number;
    }
}

ShortcutXvfb::~ShortcutXvfb() {
    stop();
}

void ShortcutXvfb::stop() {
    if (pid_ > 0) {
        // SIGTERM then a wait reaps the child; resetting pid_ makes a second stop, or the
        // destructor after stop, do nothing.
        kill(pid_, SIGTERM);
        waitFor(pid_);
        pid_ = -1;
    }
}

bool ShortcutXvfb::setLayout(const std::string& layouts) const {
    // All layouts go as one argument, and true comes only from an exit code of 0.
    const pid_t pid = spawnQuiet({"setxkbmap", "-display", display_, layouts});
    return pid > 0 && waitFor(pid) == 0;
}

ShortcutTypist::ShortcutTypist(const std::string& display) {
    // xcb_connect reports failure through the connection's error state rather than a null pointer,
    // so root_ is read only when the connection is sound.
    connection_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection_) == 0) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
}

ShortcutTypist::~ShortcutTypist() {
    // An xcb connection must be freed with xcb_disconnect even when it is in error.
    xcb_disconnect(connection_);
}

bool ShortcutTypist::connected() const {
    return xcb_connection_has_error(connection_) == 0;
}

void ShortcutTypist::fake(std::uint8_t type, std::uint8_t keyCode) {
    // Fakes the event at the current server time on the root window; the pointer coordinates do
    // not matter for key events.
    xcb_test_fake_input(connection_, type, keyCode, XCB_CURRENT_TIME, root_, 0, 0, 0);
}

void ShortcutTypist::press(std::uint8_t keyCode) {
    fake(XCB_KEY_PRESS, keyCode);
}

void ShortcutTypist::release(std::uint8_t keyCode) {
    fake(XCB_KEY_RELEASE, keyCode);
}

// Presses every key in order, then releases them in reverse: {Ctrl, W} gives Ctrl down, W down, W
// up, Ctrl up, a chord.
void ShortcutTypist::type(const std::vector<std::uint8_t>& keys) {
    for (const auto key : keys) {
        press(key);
    }
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        release(*key);
    }
}

// One press and release flips a lock key's state.
void ShortcutTypist::toggleLock(std::uint8_t keyCode) {
    press(keyCode);
    release(keyCode);
}

void ShortcutTypist::sync() {
    // The reply's content is unused; waiting for it means the server has handled every earlier
    // request, the faked keys included.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

bool ShortcutTypist::grabKey(std::uint8_t keyCode, std::uint16_t modifiers) {
    const auto cookie = xcb_grab_key_checked(connection_, 0, root_, modifiers, keyCode,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // A checked request lets xcb_request_check wait for the server's verdict. An error, such as
    // another client already holding the grab, gives false.
    xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
    std::free(error);
    // Only the pointer's value is compared here; it is not read after being freed.
    return error == nullptr;
}

} // namespace tarnel::test
