// Tells of every press of a pointer button anywhere on the X display, whichever client's window it
// lands on and whoever holds a grab: the X input extension's raw events, which it sends to every
// client that asks for them on the root window. A click in another program, on the desktop or on a
// shell's own bar reaches no window of ours and moves no focus there, so nothing else tells of it.
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

struct xcb_connection_t;

namespace tarnel {

class PointerPresses final {
public:
    // Watches on a connection of its own from now until it is destroyed; none off X11, without a
    // display, or where the server lacks version 2.2 of the input extension. `pressed` runs on
    // Qt's main loop, once for each press of a button that clicks (not the wheel's).
    static std::unique_ptr<PointerPresses> watch(std::function<void()> pressed);

    ~PointerPresses();
    PointerPresses(const PointerPresses&) = delete;
    PointerPresses& operator=(const PointerPresses&) = delete;

private:
    PointerPresses(xcb_connection_t* connection, std::function<void()> pressed);
    void readEvents();

    xcb_connection_t* connection_;
    std::function<void()> pressed_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace tarnel
