#include "DesignSystem/KeyboardFocus.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace tarnel {

KeyboardFocus::KeyboardFocus(QObject* parent) : QObject(parent) {}

void KeyboardFocus::setItem(QQuickItem* item) {
    if (item_ == item) {
        return;
    }
    if (item_) {
        item_->removeEventFilter(this);
    }
    item_ = item;
    if (item_) {
        item_->installEventFilter(this);
    }
    // Focus given before the watch began came by an unknown way: no ring until it moves again.
    setFromKeyboard(false);
    emit itemChanged();
}

bool KeyboardFocus::isKeyboardReason(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
    if (watched == item_) {
        if (event->type() == QEvent::FocusIn) {
            setFromKeyboard(isKeyboardReason(static_cast<QFocusEvent*>(event)->reason()));
        } else if (event->type() == QEvent::FocusOut) {
            setFromKeyboard(false);
        } else if (event->type() == QEvent::KeyPress && isNavigationKey(*event)) {
            // The window's only control keeps the focus the window gave it when Tab is pressed,
            // and gets no new focus event: the key still shows where the focus is.
            setFromKeyboard(true);
        }
    }
    return QObject::eventFilter(watched, event);
}

bool KeyboardFocus::isNavigationKey(const QEvent& event) {
    const int key = static_cast<const QKeyEvent&>(event).key();
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

void KeyboardFocus::setFromKeyboard(bool fromKeyboard) {
    if (fromKeyboard_ != fromKeyboard) {
        fromKeyboard_ = fromKeyboard;
        emit fromKeyboardChanged();
    }
}

} // namespace tarnel
