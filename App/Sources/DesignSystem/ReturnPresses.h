// Return and Enter press the button it watches while the button holds the keyboard focus, as the
// buttons of Linux desktops take them. Qt Quick's buttons take only Space, and Return would go on
// to the window's default action, whichever button the user was on.
#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tarnel {

class ReturnPresses : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A button: an item with a `clicked` signal.
    Q_PROPERTY(QQuickItem* button READ button WRITE setButton NOTIFY buttonChanged)
public:
    explicit ReturnPresses(QObject* parent = nullptr);

    QQuickItem* button() const { return button_; }
    void setButton(QQuickItem* button);

signals:
    void buttonChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QQuickItem> button_;
};

} // namespace tarnel
