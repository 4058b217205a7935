/*
 * Drives a test's X server through one xcb connection. XTEST fakes key presses and releases on the
 * root window, and grab and focus requests set and probe which client gets the keyboard. The
 * constructor looks up the root window only when the connection succeeded, so callers check
 * connected() before typing. sync waits on a round trip so that the requests sent before it have
 * been handled. setKeyboardLayout runs setxkbmap as a child process instead and judges it by its
 * exit status.
 */
#include "KeyTypist.h"

#include "ChildProcess.h"

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace tarnel::test {
namespace {

using namespace std::chrono_literals;

// Only keeps a stuck tool from holding the test.
constexpr auto kLayoutPatience = 60s;

} // namespace

bool setKeyboardLayout(const std::string& display, const std::string& layouts) {
    ChildProcess tool(
        {"/usr/bin/setxkbmap", "-display", display, layouts},
        ChildProcess::Options{
            .environment = {}, .outputFile = "/dev/null", .pipes = false, .listenFd = -1});
    // waitForExit is absent on timeout, and an absent optional never equals 0, so a tool still
    // running after a minute counts as failed.
    return tool.waitForExit(kLayoutPatience) == 0;
}

KeyTypist::KeyTypist(const std::string& display) {
    connection_ = xcb_connect(display.c_str(), nullptr);
    // root_ stays 0 when the connection failed.
    if (xcb_connection_has_error(connection_) == 0) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
}

KeyTypist::~KeyTypist() {
    xcb_disconnect(connection_);
}

bool KeyTypist::connected() const {
    return xcb_connection_has_error(connection_) == 0;
}

void KeyTypist::fake(std::uint8_t type, std::uint8_t keyCode) {
    xcb_test_fake_input(connection_, type, keyCode, XCB_CURRENT_TIME, root_, 0, 0, 0);
}

void KeyTypist::press(std::uint8_t keyCode) {
    fake(XCB_KEY_PRESS, keyCode);
}

void KeyTypist::release(std::uint8_t keyCode) {
    fake(XCB_KEY_RELEASE, keyCode);
}

void KeyTypist::type(const std::vector<std::uint8_t>& keys) {
    for (const auto key : keys) {
        press(key);
    }
    // Releasing in reverse keeps modifiers held until the keys they modify are up: Ctrl, Alt, K
    // are pressed in that order, then K, Alt, Ctrl are released.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        release(*key);
    }
}

void KeyTypist::toggleLock(std::uint8_t keyCode) {
    press(keyCode);
    release(keyCode);
}

void KeyTypist::sync() {
    // GetInputFocus has a reply, so waiting for it means the server has finished every earlier
    // request. The reply itself is not used and is freed.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

bool KeyTypist::focusAWindow() {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    // A 1×1 input-output window at the root's origin, with the screen's default visual.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(connection_, window_);
    const auto cookie = xcb_set_input_focus_checked(connection_, XCB_INPUT_FOCUS_POINTER_ROOT,
                                                    window_, XCB_CURRENT_TIME);
    // Waits for the focus request and returns its error, or null when the server accepted it.
    xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
    std::free(error);
    return error == nullptr;
}

bool KeyTypist::keyboardIsGrabbedByAnother() {
    std::unique_ptr<xcb_grab_keyboard_reply_t, decltype(&std::free)> reply(
        xcb_grab_keyboard_reply(connection_,
                                xcb_grab_keyboard(connection_, 0, root_, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr),
        &std::free);
    // The grab succeeds only when no one holds the keyboard. It is released and synced at once, so
    // the probe leaves no grab of its own. No reply, or any status other than already-grabbed,
    // counts as not grabbed by another.
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
        sync();
        return false;
    }
    return reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
}

bool KeyTypist::grabKey(std::uint8_t keyCode, std::uint16_t modifiers) {
    // owner_events is 0. The server refuses with an error when another client already grabs this
    // key with these modifiers, and the method then returns false.
    const auto cookie = xcb_grab_key_checked(connection_, 0, root_, modifiers, keyCode,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
    std::free(error);
    return error == nullptr;
}

} // namespace tarnel::test
