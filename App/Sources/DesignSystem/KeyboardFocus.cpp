#include "DesignSystem/KeyboardFocus.h"

#include <QFocusEvent>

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
        }
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardFocus::setFromKeyboard(bool fromKeyboard) {
    if (fromKeyboard_ != fromKeyboard) {
        fromKeyboard_ = fromKeyboard;
        emit fromKeyboardChanged();
    }
}

} // namespace tarnel
