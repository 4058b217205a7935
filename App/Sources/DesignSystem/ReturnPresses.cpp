/*
 * Presses the watched button when Return or Enter reaches it. setButton moves the event filter
 * from the old button to the new one. The filter emits the button's `clicked` by name and consumes
 * the key press.
 */
#include "DesignSystem/ReturnPresses.h"

#include <QKeyEvent>

namespace tarnel {

ReturnPresses::ReturnPresses(QObject* parent) : QObject(parent) {}

void ReturnPresses::setButton(QQuickItem* button) {
    if (button_ == button) {
        return;
    }
    if (button_) {
        button_->removeEventFilter(this);
    }
    button_ = button;
    if (button_) {
        button_->installEventFilter(this);
    }
    emit buttonChanged();
}

bool ReturnPresses::eventFilter(QObject* watched, QEvent* event) {
    if (watched == button_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A disabled button lets the key pass on to the base filter, like any other event.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && button_->isEnabled()) {
            QMetaObject::invokeMethod(button_, "clicked");
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tarnel
