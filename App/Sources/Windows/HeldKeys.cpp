#include "Windows/HeldKeys.h"

#include "Windows/X11Connection.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <cstdlib>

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

HeldKeys::HeldKeys() {
    QCoreApplication::instance()->installEventFilter(this);
}

HeldKeys::~HeldKeys() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    // A key event reaches its window first and its items after; judged there, once, a dropped one
    // goes no further.
    if ((press || event->type() == QEvent::KeyRelease) && watched->isWindowType()) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (actsOnControls(key->key()) && !editsText(QGuiApplication::focusObject())) {
            const quint32 code = key->nativeScanCode();
            if (key->isAutoRepeat()) {
                return true;
            }
            if (press && code != 0 && code == repeatedKey_) {
                repeatedKey_ = 0;
                return true;
            }
            if (!press && stillDown(code)) {
                repeatedKey_ = code;
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tarnel
