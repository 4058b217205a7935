#include "Panel/PanelX11Watch.h"

#include "Windows/X11Connection.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <xcb/xcb.h>

namespace tarnel {

namespace {

// A compositing manager owns the selection "_NET_WM_CM_S<screen>" of the screen it composites.
bool x11Composites(xcb_connection_t* connection) {
    const std::string name = "_NET_WM_CM_S" + std::to_string(0);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    if (atom == nullptr) {
        return false;
    }
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE) {
        return false;
    }
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (owner == nullptr) {
        return false;
    }
    const bool owned = owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}

// Whether the X server gives the keyboard to `window`. Asked after the requests sent before it (an
// activation among them) have been carried out.
bool x11HoldsInputFocus(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_input_focus_reply_t* focus =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (focus == nullptr) {
        return false;
    }
    const bool held = focus->focus == window;
    std::free(focus);
    return held;
}

class X11WindowWatch final : public QAbstractNativeEventFilter {
public:
    X11WindowWatch(std::function<void(WId)> focusedIn, std::function<void(WId)> framed,
                   std::function<void(WId)> grabbedAway)
        : focusedIn_(std::move(focusedIn)), framed_(std::move(framed)),
          grabbedAway_(std::move(grabbedAway)) {
        qApp->installNativeEventFilter(this);
    }
    ~X11WindowWatch() override {
        if (qApp != nullptr) {
            qApp->removeNativeEventFilter(this);
        }
    }
    X11WindowWatch(const X11WindowWatch&) = delete;
    X11WindowWatch& operator=(const X11WindowWatch&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != QByteArrayLiteral("xcb_generic_event_t")) {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & kEventTypeMask) {
        case XCB_FOCUS_IN: {
            const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
            // Told to the window under the pointer only; as Qt, that is no gain.
            if (focus->detail != XCB_NOTIFY_DETAIL_POINTER) {
                focusedIn_(focus->event);
            }
            break;
        }
        case XCB_FOCUS_OUT: {
            // A grab on a window outside this one's ancestry is another client's taking over the
            // keyboard; a global shortcut's key is grabbed on the root window, an ancestor, and
            // only while it is down.
            const auto* focus = reinterpret_cast<const xcb_focus_out_event_t*>(event);
            if (focus->mode == XCB_NOTIFY_MODE_GRAB &&
                (focus->detail == XCB_NOTIFY_DETAIL_NONLINEAR ||
                 focus->detail == XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL)) {
                grabbedAway_(focus->event);
            }
            break;
        }
        case XCB_REPARENT_NOTIFY:
            framed_(reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // An event's type without the bit that marks one sent by another client.
    static constexpr std::uint8_t kEventTypeMask = 0x7f;
    std::function<void(WId)> focusedIn_;
    std::function<void(WId)> framed_;
    std::function<void(WId)> grabbedAway_;
};

} // namespace

bool displayComposites() {
    if (xcb_connection_t* connection = x11Connection()) {
        return x11Composites(connection);
    }
    return true;
}

bool deactivationIsStale(const QWindow& window) {
    xcb_connection_t* connection = x11Connection();
    return connection != nullptr &&
           x11HoldsInputFocus(connection, static_cast<xcb_window_t>(window.winId()));
}

std::unique_ptr<QAbstractNativeEventFilter> watchX11Windows(std::function<void(WId)> focusedIn,
                                                            std::function<void(WId)> framed,
                                                            std::function<void(WId)> grabbedAway) {
    if (x11Connection() == nullptr) {
        return nullptr;
    }
    return std::make_unique<X11WindowWatch>(std::move(focusedIn), std::move(framed),
                                            std::move(grabbedAway));
}

} // namespace tarnel
