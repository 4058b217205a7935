#include "Windows/PointerPresses.h"

#include "Windows/X11Connection.h"

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace tarnel {

namespace {

// Raw events reach every client that selected them, also during another client's grab (a shell's
// overview or menu holds one), from this version of the extension on.
constexpr std::uint16_t kInputMajor = 2;
constexpr std::uint16_t kInputMinor = 2;
// The wheel's buttons: turning it is no click.
constexpr std::uint32_t kFirstWheelButton = 4;
constexpr std::uint32_t kLastWheelButton = 7;
// An event's type without the bit that marks one sent by another client.
constexpr std::uint8_t kEventTypeMask = 0x7f;

bool hasRawEvents(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_input_id);
    if (extension == nullptr || extension->present == 0) {
        return false;
    }
    xcb_input_xi_query_version_reply_t* version = xcb_input_xi_query_version_reply(
        connection, xcb_input_xi_query_version(connection, kInputMajor, kInputMinor), nullptr);
    if (version == nullptr) {
        return false;
    }
    const bool recent =
        version->major_version > kInputMajor ||
        (version->major_version == kInputMajor && version->minor_version >= kInputMinor);
    std::free(version);
    return recent;
}

void selectRawPresses(xcb_connection_t* connection, xcb_window_t root) {
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
    xcb_input_xi_select_events(connection, root, 1, &mask.head);
    xcb_flush(connection);
}

} // namespace

std::unique_ptr<PointerPresses> PointerPresses::watch(std::function<void()> pressed) {
    // On Qt's X platform only: elsewhere no X server shows our windows.
    if (x11Connection() == nullptr) {
        return nullptr;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0 || !hasRawEvents(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    selectRawPresses(connection, screen->root);
    return std::unique_ptr<PointerPresses>(new PointerPresses(connection, std::move(pressed)));
}

PointerPresses::PointerPresses(xcb_connection_t* connection, std::function<void()> pressed)
    : connection_(connection), pressed_(std::move(pressed)),
      notifier_(std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection),
                                                  QSocketNotifier::Read)) {
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
}

PointerPresses::~PointerPresses() {
    // A press may be what ends the watch, while the notifier still tells of it.
    notifier_->setEnabled(false);
    notifier_.release()->deleteLater();
    xcb_disconnect(connection_);
}

void PointerPresses::readEvents() {
    if (xcb_connection_has_error(connection_) != 0) {
        // The server went away; nothing more comes.
        notifier_->setEnabled(false);
        return;
    }
    const std::uint8_t opcode = xcb_get_extension_data(connection_, &xcb_input_id)->major_opcode;
    int presses = 0;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if ((event->response_type & kEventTypeMask) == XCB_GE_GENERIC &&
            generic->extension == opcode && generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
            const auto* press = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
            if (press->detail < kFirstWheelButton || press->detail > kLastWheelButton) {
                ++presses;
            }
        }
        std::free(event);
    }
    // The callback may destroy this watch, its copy of the callback too.
    if (presses > 0) {
        const std::function<void()> pressed = pressed_;
        pressed();
    }
}

} // namespace tarnel
