#include "Windows/HeldKeys.h"

#include "Windows/X11Connection.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
// The XKB protocol header names a structure member `explicit`, a C++ keyword.
#define explicit xkbExplicit
#include <xcb/xkb.h>
#undef explicit

namespace tarnel {

namespace {

// An event's type without the bit that marks one sent by another client.
constexpr std::uint8_t kEventTypeMask = 0x7f;
// The key codes a keymap notification holds: those of bytes 1 to 31 of the server's key vector.
constexpr quint32 kFirstNotifiedKeyCode = 8;
constexpr quint32 kLastKeyCode = 255;
// More repeats than Qt can have read and not yet handed on.
constexpr std::size_t kKeptRepeats = 64;

bool actsOnControls(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter ||
           key == Qt::Key_Escape;
}

bool editsText(QObject* focus) {
    if (focus == nullptr) {
        return false;
    }
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    return query.value(Qt::ImEnabled).toBool();
}

// With this flag the server sends a held key as repeated presses and one release at its end, so a
// repeat is known by the order of the events alone. Without it a repeat is a release and a press
// that Qt can only pair when both have arrived.
bool askForDetectableAutoRepeat() {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        return false;
    }
    constexpr std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    xcb_xkb_per_client_flags_reply_t* reply = xcb_xkb_per_client_flags_reply(
        connection,
        xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0),
        nullptr);
    const bool granted = reply != nullptr && (reply->value & flag) != 0;
    std::free(reply);
    return granted;
}

// The server then says which keys are down each time `window` takes the keyboard, in a keymap
// notification right after the focus-in, beside the events Qt asks for, which it keeps.
void askForKeysAtFocus(xcb_connection_t* connection, xcb_window_t window) {
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr);
    if (attributes == nullptr) {
        return;
    }
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_KEYMAP_STATE;
    std::free(attributes);
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
}

// Qt tells a repeat's release by the press already queued behind it; read before that press has
// arrived (on a loaded machine), the release looks real. The X server knows the key is still down.
bool stillDown(quint32 keyCode) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || keyCode == 0 || keyCode > kLastKeyCode) {
        return false;
    }
    xcb_query_keymap_reply_t* keys =
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    const bool down = keys != nullptr && (keys->keys[keyCode / 8] & (1u << (keyCode % 8))) != 0;
    std::free(keys);
    return down;
}

} // namespace

HeldKeys::HeldKeys() : detectableRepeats_(askForDetectableAutoRepeat()) {
    QCoreApplication::instance()->installEventFilter(this);
    if (x11Connection() != nullptr) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

HeldKeys::~HeldKeys() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
    QCoreApplication::instance()->removeEventFilter(this);
}

bool HeldKeys::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != QByteArrayLiteral("xcb_generic_event_t")) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The server sends the keymap at once after the focus-in, or not at all.
    const bool keymapDue = std::exchange(keymapDue_, false);
    switch (event->response_type & kEventTypeMask) {
    case XCB_FOCUS_IN:
        // Told to the window under the pointer only; as Qt, that is no gain. The keys went up and
        // down unseen while another window had the keyboard.
        if (reinterpret_cast<const xcb_focus_in_event_t*>(event)->detail !=
            XCB_NOTIFY_DETAIL_POINTER) {
            downKeys_.clear();
            keymapDue_ = true;
        }
        break;
    case XCB_KEYMAP_NOTIFY:
        if (keymapDue) {
            const auto* keymap = reinterpret_cast<const xcb_keymap_notify_event_t*>(event);
            for (quint32 code = kFirstNotifiedKeyCode; code <= kLastKeyCode; ++code) {
                if ((keymap->keys[code / 8 - 1] & (1u << (code % 8))) != 0) {
                    downKeys_.insert(code);
                }
            }
        }
        break;
    case XCB_KEY_PRESS: {
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (!downKeys_.insert(key->detail).second) {
            if (repeats_.size() == kKeptRepeats) {
                repeats_.erase(repeats_.begin());
            }
            repeats_.emplace_back(key->detail, key->time);
        }
        break;
    }
    case XCB_KEY_RELEASE:
        // Every release counts, also one in text being edited: a key left down here would make
        // its next press a repeat.
        downKeys_.erase(reinterpret_cast<const xcb_key_release_event_t*>(event)->detail);
        break;
    default:
        break;
    }
    return false;
}

bool HeldKeys::wasRepeat(const QKeyEvent& key) {
    const auto repeat =
        std::find(repeats_.begin(), repeats_.end(),
                  std::pair<quint32, quint64>{key.nativeScanCode(), key.timestamp()});
    if (repeat == repeats_.end()) {
        return false;
    }
    repeats_.erase(repeat);
    return true;
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event) {
    // A key event reaches its window first and its items after; judged there, once, a dropped one
    // goes no further.
    if (!watched->isWindowType()) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<const QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated) {
        if (xcb_connection_t* connection = x11Connection()) {
            askForKeysAtFocus(connection,
                              static_cast<xcb_window_t>(static_cast<QWindow*>(watched)->winId()));
        }
    } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto& key = *static_cast<const QKeyEvent*>(event);
        const bool judged = actsOnControls(key.key()) && !editsText(QGuiApplication::focusObject());
        // A press of a key already down: a repeat where the server sends them as presses alone,
        // and wherever the key was down before the window took the keyboard.
        if (key.type() == QEvent::KeyPress && wasRepeat(key)) {
            return judged;
        }
        if (!detectableRepeats_ && judged) {
            return dropsRepeatByServerState(key);
        }
    }
    return QObject::eventFilter(watched, event);
}

bool HeldKeys::dropsRepeatByServerState(const QKeyEvent& key) {
    const quint32 code = key.nativeScanCode();
    if (key.isAutoRepeat()) {
        return true;
    }
    if (key.type() == QEvent::KeyPress) {
        if (code != 0 && code == repeatedKey_) {
            repeatedKey_ = 0;
            return true;
        }
        return false;
    }
    if (stillDown(code)) {
        repeatedKey_ = code;
        return true;
    }
    return false;
}

} // namespace tarnel
