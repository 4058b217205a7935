// Whether an item holds the keyboard focus because the keyboard moved it there (Tab, Shift+Tab, a
// shortcut), which is when the design system shows the focus ring; a click or the program giving
// the focus shows none, and a press of the pointer in the item's window hides it until the
// keyboard moves the focus again. Qt Quick's plain items do not say why they hold the focus, so
// the watcher reads it from the focus events the item receives and the presses its window does.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tarnel {

class KeyboardFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(bool fromKeyboard READ fromKeyboard NOTIFY fromKeyboardChanged)
public:
    explicit KeyboardFocus(QObject* parent = nullptr);
    ~KeyboardFocus() override;

    QQuickItem* item() const { return item_; }
    void setItem(QQuickItem* item);
    bool fromKeyboard() const { return fromKeyboard_; }

    // Whether focus given for `reason` came from the keyboard.
    static bool isKeyboardReason(Qt::FocusReason reason);

    // A press of the pointer in `window`, for the focus shown there.
    void pointerPressed(const QWindow& window);

signals:
    void itemChanged();
    void fromKeyboardChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool isNavigationKey(const QEvent& event);
    void setFromKeyboard(bool fromKeyboard);

    QPointer<QQuickItem> item_;
    bool fromKeyboard_ = false;
};

} // namespace tarnel
