/*
 * Swallows, application-wide, the auto-repeated presses and releases of Space, Return and Enter,
 * so a held key acts on a control once, unless the focus object takes text input. The filter is
 * installed when the object is made and removed when it goes.
 */
#include "DesignSystem/HeldKeys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>

namespace tarnel {

namespace {

bool actsOnControls(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool editsText(QObject* focus) {
    if (focus == nullptr) {
        return false;
    }
    // An object that does not answer the query reads as not editing text.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    return query.value(Qt::ImEnabled).toBool();
}

} // namespace

HeldKeys::HeldKeys() {
    QCoreApplication::instance()->installEventFilter(this);
}

HeldKeys::~HeldKeys() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->isAutoRepeat() && actsOnControls(key->key()) &&
            !editsText(QGuiApplication::focusObject())) {
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tarnel
