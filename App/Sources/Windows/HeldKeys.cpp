#include "Windows/HeldKeys.h"

#include "Windows/X11Connection.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <cstdlib>
// The XKB protocol header names a structure member `explicit`, a C++ keyword.
#define explicit xkbExplicit
#include <xcb/xkb.h>
#undef explicit

namespace tarnel {

namespace {

bool actsOnControls(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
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

// Qt tells a repeat's release by the press already queued behind it; read before that press has
// arrived (on a loaded machine), the release looks real. The X server knows the key is still down.
bool stillDown(quint32 keyCode) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || keyCode == 0 || keyCode > 255) {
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
}

HeldKeys::~HeldKeys() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event) {
    // A key event reaches its window first and its items after; judged there, once, a dropped one
    // goes no further.
    if (!watched->isWindowType()) {
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusOut) {
        // The release of a key held as the focus leaves goes to another window.
        downKeys_.clear();
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto& key = *static_cast<const QKeyEvent*>(event);
        const bool judged = actsOnControls(key.key()) && !editsText(QGuiApplication::focusObject());
        if (detectableRepeats_) {
            return dropsRepeatByOrder(key, judged);
        }
        if (judged) {
            return dropsRepeatByServerState(key);
        }
    }
    return QObject::eventFilter(watched, event);
}

bool HeldKeys::dropsRepeatByOrder(const QKeyEvent& key, bool judged) {
    const quint32 code = key.nativeScanCode();
    // Every release counts, also one in text being edited: a key left down here would swallow
    // its next press.
    if (key.type() == QEvent::KeyRelease) {
        downKeys_.erase(code);
        return false;
    }
    return judged && !downKeys_.insert(code).second;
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
