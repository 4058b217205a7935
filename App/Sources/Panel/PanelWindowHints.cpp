#include "Panel/PanelWindowHints.h"

#include "Windows/X11Connection.h"

#include <QMargins>
#include <QRegion>
#include <QWindow>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace tarnel {

namespace {

// A `_NET_WM_STATE` request's action and the source it names: an application's own.
constexpr std::uint32_t kAddStates = 1;
constexpr std::uint32_t kFromApplication = 1;

// The atoms the hints name and the root window the window manager listens on. Their requests go
// out together and their answers are read after: one round trip to the server, not one each, and
// only for the window's first showing (see `hintNamesFor`).
struct HintNames {
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t skipPager = XCB_ATOM_NONE;
    xcb_atom_t above = XCB_ATOM_NONE;
    xcb_atom_t frameExtents = XCB_ATOM_NONE;
    xcb_atom_t shadow = XCB_ATOM_NONE;
};

HintNames askHintNames(xcb_connection_t* connection, xcb_window_t window) {
    HintNames names;
    const std::array<std::pair<std::string_view, xcb_atom_t*>, 6> atoms{{
        {"_NET_WM_STATE", &names.state},
        {"_NET_WM_STATE_SKIP_TASKBAR", &names.skipTaskbar},
        {"_NET_WM_STATE_SKIP_PAGER", &names.skipPager},
        {"_NET_WM_STATE_ABOVE", &names.above},
        {"_GTK_FRAME_EXTENTS", &names.frameExtents},
        {"_COMPTON_SHADOW", &names.shadow},
    }};
    const xcb_get_geometry_cookie_t geometry = xcb_get_geometry(connection, window);
    std::array<xcb_intern_atom_cookie_t, atoms.size()> cookies{};
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const std::string_view name = atoms[i].first;
        cookies[i] =
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
    }
    if (xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(connection, geometry, nullptr)) {
        names.root = reply->root;
        std::free(reply);
    }
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        if (xcb_intern_atom_reply_t* reply =
                xcb_intern_atom_reply(connection, cookies[i], nullptr)) {
            *atoms[i].second = reply->atom;
            std::free(reply);
        }
    }
    return names;
}

// The names stand while the connection does, and the root while the window lives: each later
// showing of the same window goes out without waiting on the server, which is busy with the
// compositor's work on the last mapping when an opening follows a closing.
const HintNames& hintNamesFor(xcb_connection_t* connection, xcb_window_t window) {
    static xcb_connection_t* askedOn = nullptr;
    static xcb_window_t askedFor = XCB_WINDOW_NONE;
    static HintNames names;
    if (connection != askedOn || window != askedFor) {
        names = askHintNames(connection, window);
        // Kept only when the server answered them all; else the next showing asks again.
        const bool answered = names.root != XCB_WINDOW_NONE && names.state != XCB_ATOM_NONE &&
                              names.skipTaskbar != XCB_ATOM_NONE &&
                              names.skipPager != XCB_ATOM_NONE && names.above != XCB_ATOM_NONE &&
                              names.frameExtents != XCB_ATOM_NONE && names.shadow != XCB_ATOM_NONE;
        askedOn = answered ? connection : nullptr;
        askedFor = answered ? window : xcb_window_t{XCB_WINDOW_NONE};
    }
    return names;
}

// Task lists and pagers (xfce4-panel's, wnck's, the shells') leave out windows with these states.
// Set on the withdrawn window, whose states are the window manager's to forget: Qt reads them when
// it shows the window and adds its own (staying on top), so nothing else needs keeping, and asking
// for them first would cost a round trip on every opening.
void skipTaskListAndPager(xcb_connection_t* connection, xcb_window_t window,
                          const HintNames& names) {
    const std::array<xcb_atom_t, 2> states{names.skipTaskbar, names.skipPager};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, names.state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());
}

// A window that names the margins around what it draws as its frame's extents draws its own
// shadow there, as client-side decorated windows do: compositors that leave those alone (picom's
// shipped configuration excludes them from its shadows) draw none around it. picom and compton
// also take a shadow property of 0 as a wish for none.
void drawsItsOwnShadow(xcb_connection_t* connection, xcb_window_t window, const QMargins& margins,
                       const HintNames& names) {
    const xcb_atom_t extents = names.frameExtents;
    const xcb_atom_t shadow = names.shadow;
    if (margins.isNull()) {
        xcb_delete_property(connection, window, extents);
    } else {
        const auto side = [](int margin) {
            return static_cast<std::uint32_t>(margin);
        };
        const std::array<std::uint32_t, 4> leftRightTopBottom{
            side(margins.left()), side(margins.right()), side(margins.top()),
            side(margins.bottom())};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, extents, XCB_ATOM_CARDINAL,
                            32, leftRightTopBottom.size(), leftRightTopBottom.data());
    }
    const std::uint32_t none = 0;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, shadow, XCB_ATOM_CARDINAL, 32, 1,
                        &none);
}

void askToAddStates(xcb_connection_t* connection, xcb_window_t window, const HintNames& names,
                    xcb_atom_t first, xcb_atom_t second) {
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = names.state;
    request.data.data32[0] = kAddStates;
    request.data.data32[1] = first;
    request.data.data32[2] = second;
    request.data.data32[3] = kFromApplication;
    xcb_send_event(connection, 0, names.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
}

// A window manager forgets the states of a withdrawn window, and one that deals with the last
// closing only after the panel set them again for this opening (openbox on a loaded machine) then
// manages the shown window without them: in task lists, and no longer above other windows. Asked
// of it once the window is mapped, they reach it after the map, in whichever order it deals with
// the two. With no manager, nobody listens.
void askToKeepStates(xcb_connection_t* connection, xcb_window_t window, const HintNames& names,
                     bool staysOnTop) {
    if (names.root == XCB_WINDOW_NONE) {
        return;
    }
    askToAddStates(connection, window, names, names.skipTaskbar, names.skipPager);
    if (staysOnTop) {
        askToAddStates(connection, window, names, names.above, XCB_ATOM_NONE);
    }
}

} // namespace

void showPanelWindow(QWindow& window, const QMargins& margins) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        window.show();
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    const HintNames& names = hintNamesFor(connection, id);
    // Set on the withdrawn window too: without a window manager, and for those that read the
    // states only when they take the window on, they are all there is.
    skipTaskListAndPager(connection, id, names);
    // The extents are the X server's pixels; Qt's are scaled on a dense screen.
    const qreal ratio = window.devicePixelRatio();
    drawsItsOwnShadow(connection, id,
                      QMargins(qRound(margins.left() * ratio), qRound(margins.top() * ratio),
                               qRound(margins.right() * ratio), qRound(margins.bottom() * ratio)),
                      names);
    window.show();
    askToKeepStates(connection, static_cast<xcb_window_t>(window.winId()), names,
                    window.flags().testFlag(Qt::WindowStaysOnTopHint));
    xcb_flush(connection);
}

void takePointerOnlyWithin(QWindow& window, const QRegion& region) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        return;
    }
    // A request of an extension the server lacks would close the connection.
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    if (shape == nullptr || shape->present == 0) {
        return;
    }
    std::vector<xcb_rectangle_t> rectangles;
    rectangles.reserve(static_cast<std::size_t>(region.rectCount()));
    for (const QRect& rect : region) {
        rectangles.push_back(
            {static_cast<std::int16_t>(rect.x()), static_cast<std::int16_t>(rect.y()),
             static_cast<std::uint16_t>(rect.width()), static_cast<std::uint16_t>(rect.height())});
    }
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                         XCB_CLIP_ORDERING_UNSORTED, static_cast<xcb_window_t>(window.winId()), 0,
                         0, static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
    xcb_flush(connection);
}

} // namespace tarnel
