#include "Panel/PanelWindowHints.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>
#include <xcb/xcb.h>

namespace tarnel {

namespace {

constexpr std::uint32_t kMostStates = 64;

xcb_atom_t atomNamed(xcb_connection_t* connection, std::string_view name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

std::vector<xcb_atom_t> statesOf(xcb_connection_t* connection, xcb_window_t window,
                                 xcb_atom_t property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, kMostStates), nullptr);
    if (reply == nullptr) {
        return {};
    }
    std::vector<xcb_atom_t> states;
    if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        states.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return states;
}

// Task lists and pagers (xfce4-panel's, wnck's, the shells') leave out windows with these states.
// Qt adds its own states to the ones already set when it shows the window.
void skipTaskListAndPager(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t property = atomNamed(connection, "_NET_WM_STATE");
    std::vector<xcb_atom_t> states = statesOf(connection, window, property);
    for (const std::string_view name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t state = atomNamed(connection, name);
        if (std::ranges::find(states, state) == states.end()) {
            states.push_back(state);
        }
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
}

// A window that names the margin around what it draws as its frame's extents draws its own
// shadow there, as client-side decorated windows do: compositors that leave those alone (picom's
// shipped configuration excludes them from its shadows) draw none around it. picom and compton
// also take a shadow property of 0 as a wish for none.
void drawsItsOwnShadow(xcb_connection_t* connection, xcb_window_t window, int margin) {
    const xcb_atom_t extents = atomNamed(connection, "_GTK_FRAME_EXTENTS");
    const xcb_atom_t shadow = atomNamed(connection, "_COMPTON_SHADOW");
    if (margin <= 0) {
        xcb_delete_property(connection, window, extents);
    } else {
        const auto side = static_cast<std::uint32_t>(margin);
        const std::array<std::uint32_t, 4> leftRightTopBottom{side, side, side, side};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, extents, XCB_ATOM_CARDINAL,
                            32, leftRightTopBottom.size(), leftRightTopBottom.data());
    }
    const std::uint32_t none = 0;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, shadow, XCB_ATOM_CARDINAL, 32, 1,
                        &none);
}

} // namespace

void declarePanelWindow(QWindow& window, int margin) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) {
        return;
    }
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    skipTaskListAndPager(connection, id);
    // The extents are the X server's pixels; Qt's are scaled on a dense screen.
    drawsItsOwnShadow(connection, id, qRound(margin * window.devicePixelRatio()));
    xcb_flush(connection);
}

} // namespace tarnel
