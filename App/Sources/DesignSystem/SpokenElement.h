// An item that assistive technologies meet as one standard element whose words its owner gives in
// full: an adjustable element (a spin button) read as its label and spoken value, which the Up and
// Down keys and a reader's increase and decrease actions step, or a text read as its label. Qt
// Quick 6.4 reads a spin button's value only as a number and gives its text to no element but
// editable text, so a screen reader would say "0.0" for "1 hour"; this element hands the reader
// the spoken value as the element's text, which is what Orca speaks on arrival and after each
// step. The item draws nothing; it lies over the drawing it speaks for.
#pragma once

#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tarnel {

class SpokenElement : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // What the element is; fixed once made, since readers keep an element's role.
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    // What an adjustable element's value says; a text element says its label.
    Q_PROPERTY(QString spokenValue READ spokenValue WRITE setSpokenValue NOTIFY spokenValueChanged)
    Q_PROPERTY(bool canIncrement READ canIncrement WRITE setCanIncrement NOTIFY stepsChanged)
    Q_PROPERTY(bool canDecrement READ canDecrement WRITE setCanDecrement NOTIFY stepsChanged)

public:
    enum Kind { Adjustable, Text };
    Q_ENUM(Kind)

    explicit SpokenElement(QQuickItem* parent = nullptr);

    Kind kind() const { return kind_; }
    void setKind(Kind kind);
    const QString& label() const { return label_; }
    void setLabel(const QString& label);
    const QString& spokenValue() const { return spokenValue_; }
    void setSpokenValue(const QString& value);
    bool canIncrement() const { return canIncrement_; }
    void setCanIncrement(bool can);
    bool canDecrement() const { return canDecrement_; }
    void setCanDecrement(bool can);

    // The text a reader reads of the element: the spoken value, or a text element's label.
    const QString& readText() const;
    // A number that changes with every spoken value of any element: a reader takes a value that
    // did not change for no news, so each element's value is told from the one before it, and
    // from the value of the element read last, by this rather than by a measure of its own.
    int valueSerial() const { return valueSerial_; }

    // The steps asked by the keys or a reader; each does nothing where its direction is closed.
    void stepUp();
    void stepDown();

signals:
    void kindChanged();
    void labelChanged();
    void spokenValueChanged();
    void stepsChanged();
    void incrementRequested();
    void decrementRequested();

protected:
    void componentComplete() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Kind kind_ = Adjustable;
    QString label_;
    QString spokenValue_;
    bool canIncrement_ = true;
    bool canDecrement_ = true;
    int valueSerial_ = 0;
};

} // namespace tarnel
