#include "TrayTestSupport.h"

#include "Xvfb.h"

#include <QApplication>
#include <QByteArray>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace tarnel::test {

namespace {

// Both members stay empty until ensureTrayApplication fills them.
struct TrayRuntime {
    std::optional<Xvfb> display;
    std::unique_ptr<QApplication> application;
};

// A function-local static is built on first use, so it does not depend on the order in which files
// run their static initialisers.
TrayRuntime& runtime() {
    static TrayRuntime instance;
    return instance;
}

// Ends the application before the X server, and both before static destruction.
class TrayEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        runtime().application.reset();
        runtime().display.reset();
    }
};

// Registering during static initialisation hands the environment to gtest, which calls TearDown
// once after all tests.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new TrayEnvironment);

// QApplication keeps references to argc and argv, so they live as globals that outlive it.
int gArgc = 1;
char gProgramName[] = "AppMenuBarTests";
char* gArgv[] = {gProgramName, nullptr};

// The client message a tray sends to the root window when it takes the selection.
constexpr std::uint32_t kSystemTrayRequestDock = 0;
constexpr std::uint8_t kClientMessageFormat = 32;
constexpr std::uint32_t kEventSent = 0x80;

// Passing 0 for only_if_exists creates the atom if it is new; a missing reply yields 0.
std::uint32_t internAtom(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : 0;
}

} // namespace

// Later calls return true at once. Qt allows one application object, so an earlier one of another
// kind is a failure.
bool ensureTrayApplication() {
    TrayRuntime& state = runtime();
    if (state.application) {
        return true;
    }
    if (QCoreApplication::instance() != nullptr) {
        ADD_FAILURE() << "Another Qt application was made before the tray's QApplication";
        return false;
    }
    // Emplacing starts the server, and an empty display name marks that it could not.
    state.display.emplace();
    if (state.display->display().empty()) {
        ADD_FAILURE() << "The tray tests need an X server: " << state.display->failure();
        state.display.reset();
        return false;
    }
    // These must be set before the QApplication is built, since it reads them at startup.
    qputenv("DISPLAY", QByteArray::fromStdString(state.display->display()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(::testing::TempDir()));
    // Never the machine's session bus (the accessibility bridge looks there): no private bus can
    // run yet, as it would have made a Qt application, and each one a test starts sets its own.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarnel-test-bus");
    state.application = std::make_unique<QApplication>(gArgc, gArgv);
    // Keeps the application alive while tests close and reopen windows.
    QApplication::setQuitOnLastWindowClosed(false);
    return true;
}

XEmbedTray::XEmbedTray() {
    if (!ensureTrayApplication()) {
        return;
    }
    int screenNumber = 0;
    connection_ = xcb_connect(runtime().display->display().c_str(), &screenNumber);
    if (xcb_connection_has_error(connection_) != 0) {
        return;
    }
    // Steps to the screen number that xcb_connect parsed from the display name, for example 0 for
    // ":1.0".
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber; ++i) {
        xcb_screen_next(&screens);
    }
    root_ = screens.data->root;
    // Screen 0 gives "_NET_SYSTEM_TRAY_S0", the selection that icons look for.
    const std::string selectionName = "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber);
    const std::uint32_t selection = internAtom(connection_, selectionName.c_str());
    opcodeAtom_ = internAtom(connection_, "_NET_SYSTEM_TRAY_OPCODE");
    const std::uint32_t manager = internAtom(connection_, "MANAGER");
    // A 1x1 input-only window, never mapped, exists only to own the selection.
    const std::uint32_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection_, window, selection, XCB_CURRENT_TIME);

    // The MANAGER message carries the time, the selection atom and the owner window in its first
    // three words, so clients watching the root window learn that a tray appeared.
    xcb_client_message_event_t announce{};
    announce.response_type = XCB_CLIENT_MESSAGE;
    announce.format = kClientMessageFormat;
    announce.window = root_;
    announce.type = manager;
    announce.data.data32[0] = XCB_CURRENT_TIME;
    announce.data.data32[1] = selection;
    announce.data.data32[2] = window;
    xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&announce));
    xcb_flush(connection_);
    window_ = window;
}

XEmbedTray::~XEmbedTray() {
    if (connection_ != nullptr) {
        xcb_disconnect(connection_);
    }
}

void XEmbedTray::readEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The 0x80 bit marks events delivered through SendEvent; masking it lets sent client
        // messages match too.
        if ((event->response_type & ~kEventSent) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            // A dock request holds opcode 0 in its second word and the icon's window in its third;
            // a later request replaces the earlier one.
            if (message->type == opcodeAtom_ && message->data.data32[1] == kSystemTrayRequestDock) {
                docked_ = message->data.data32[2];
                // A tray embeds the icon's window and shows it; this one shows it where it is.
                xcb_map_window(connection_, *docked_);
                xcb_flush(connection_);
            }
        }
        std::free(event);
    }
}

// Drains queued events without blocking, so a test can call this repeatedly until a value appears.
std::optional<std::uint32_t> XEmbedTray::dockedIcon() {
    if (connection_ != nullptr) {
        readEvents();
    }
    return docked_;
}

// A missing reply (for example a destroyed window) or any state but viewable counts as not shown.
bool XEmbedTray::isShown(std::uint32_t icon) {
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, icon),
                                        nullptr),
        &std::free);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The origin is translated into root coordinates and half the size is added: an icon at (100, 20)
// sized 22x22 gives (111, 31).
std::optional<QPoint> XEmbedTray::centreOf(std::uint32_t icon) {
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, icon), nullptr),
        &std::free);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
        xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, icon, root_, 0, 0), nullptr),
        &std::free);
    if (!geometry || !origin) {
        return std::nullopt;
    }
    return QPoint(origin->dst_x + geometry->width / 2, origin->dst_y + geometry->height / 2);
}

void XEmbedTray::click(std::uint32_t icon, std::uint8_t button) {
    const std::optional<QPoint> centre = centreOf(icon);
    if (!centre) {
        ADD_FAILURE() << "The docked icon has no geometry";
        return;
    }
    // The press and release pass no window, so they land at the pointer position this motion just
    // set.
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                        static_cast<std::int16_t>(centre->x()),
                        static_cast<std::int16_t>(centre->y()), 0);
    xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                        0);
    xcb_flush(connection_);
}

} // namespace tarnel::test
