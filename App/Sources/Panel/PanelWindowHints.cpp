#include "Panel/PanelWindowHints.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace tarnel {

namespace {

constexpr std::uint32_t kMostStates = 64;

// The atoms the hints name. Their requests go out together and their answers are read after: one
// round trip to the server, not one each, on every opening of the panel.
struct HintAtoms {
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t skipPager = XCB_ATOM_NONE;
    xcb_atom_t frameExtents = XCB_ATOM_NONE;
    xcb_atom_t shadow = XCB_ATOM_NONE;
};

HintAtoms internHintAtoms(xcb_connection_t* connection) {
    HintAtoms atoms;
    const std::array<std::pair<std::string_view, xcb_atom_t*>, 5> named{{
        {"_NET_WM_STATE", &atoms.state},
        {"_NET_WM_STATE_SKIP_TASKBAR", &atoms.skipTaskbar},
        {"_NET_WM_STATE_SKIP_PAGER", &atoms.skipPager},
        {"_GTK_FRAME_EXTENTS", &atoms.frameExtents},
        {"_COMPTON_SHADOW", &atoms.shadow},
    }};
    std::array<xcb_intern_atom_cookie_t, named.size()> cookies{};
    for (std::size_t i = 0; i < named.size(); ++i) {
        const std::string_view name = named[i].first;
        cookies[i] =
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
    }
    for (std::size_t i = 0; i < named.size(); ++i) {
        if (xcb_intern_atom_reply_t* reply =
                xcb_intern_atom_reply(connection, cookies[i], nullptr)) {
            *named[i].second = reply->atom;
            std::free(reply);
        }
    }
    return atoms;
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
void skipTaskListAndPager(xcb_connection_t* connection, xcb_window_t window,
                          const HintAtoms& atoms) {
    const xcb_atom_t property = atoms.state;
    std::vector<xcb_atom_t> states = statesOf(connection, window, property);
    for (const xcb_atom_t state : {atoms.skipTaskbar, atoms.skipPager}) {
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
void drawsItsOwnShadow(xcb_connection_t* connection, xcb_window_t window, int margin,
                       const HintAtoms& atoms) {
    const xcb_atom_t extents = atoms.frameExtents;
    const xcb_atom_t shadow = atoms.shadow;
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
    const HintAtoms atoms = internHintAtoms(connection);
    skipTaskListAndPager(connection, id, atoms);
    // The extents are the X server's pixels; Qt's are scaled on a dense screen.
    drawsItsOwnShadow(connection, id, qRound(margin * window.devicePixelRatio()), atoms);
    xcb_flush(connection);
}

} // namespace tarnel
