#include "DesignSystem/KeyboardFocus.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QQuickWindow>
#include <map>
#include <set>

namespace tarnel {

namespace {

bool isPointerPress(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::TouchBegin ||
           type == QEvent::TabletPress;
}

// Which of a window's presses came last, a key's or the pointer's, and the focus shown in each
// window: a pointer's press hides it. One for the application, made with the first watcher and
// gone with the application.
class LastPresses final : public QObject {
public:
    static LastPresses& instance() {
        if (made() == nullptr) {
            made() = new LastPresses(QCoreApplication::instance());
        }
        return *made();
    }
    // None before the first watcher, nor once the application has gone.
    static LastPresses* ifMade() { return made(); }

    bool pointerPressedLast(const QWindow* window) const {
        const auto last = pointerLast_.find(window);
        return last != pointerLast_.end() && last->second;
    }
    void showing(KeyboardFocus* focus) { showing_.insert(focus); }
    void notShowing(KeyboardFocus* focus) { showing_.erase(focus); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Judged at the window, which hears of every press before its items do.
        if (watched->isWindowType()) {
            const auto* window = static_cast<const QWindow*>(watched);
            if (event->type() == QEvent::KeyPress) {
                pressed(window, false);
            } else if (isPointerPress(event->type())) {
                pressed(window, true);
                const std::set<KeyboardFocus*> shown = showing_;
                for (KeyboardFocus* focus : shown) {
                    focus->pointerPressed(*window);
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit LastPresses(QObject* parent) : QObject(parent) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    static QPointer<LastPresses>& made() {
        static QPointer<LastPresses> presses;
        return presses;
    }

    void pressed(const QWindow* window, bool byPointer) {
        const auto [last, added] = pointerLast_.try_emplace(window, byPointer);
        if (added) {
            connect(window, &QObject::destroyed, this,
                    [this, window] { pointerLast_.erase(window); });
        } else {
            last->second = byPointer;
        }
    }

    // Whether the pointer pressed last, for each window that heard a press.
    std::map<const QWindow*, bool> pointerLast_;
    std::set<KeyboardFocus*> showing_;
};

} // namespace

KeyboardFocus::KeyboardFocus(QObject* parent) : QObject(parent) {
    // From now on, to know a window's last press when the focus comes.
    LastPresses::instance();
}

KeyboardFocus::~KeyboardFocus() {
    if (LastPresses* presses = LastPresses::ifMade()) {
        presses->notShowing(this);
    }
}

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

void KeyboardFocus::pointerPressed(const QWindow& window) {
    if (item_ && item_->window() == &window) {
        setFromKeyboard(false);
    }
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event) {
    if (watched == item_) {
        if (event->type() == QEvent::FocusIn) {
            // Handed on by the program as Tab would (from a control that went away), the focus
            // shows as the user last moved it: after a click, without a ring.
            setFromKeyboard(isKeyboardReason(static_cast<QFocusEvent*>(event)->reason()) &&
                            !LastPresses::instance().pointerPressedLast(item_->window()));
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
        if (fromKeyboard_) {
            LastPresses::instance().showing(this);
        } else if (LastPresses* presses = LastPresses::ifMade()) {
            presses->notShowing(this);
        }
        emit fromKeyboardChanged();
    }
}

} // namespace tarnel
