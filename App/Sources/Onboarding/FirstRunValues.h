// The first-run window's values as QML reads them: the current step as one value type and the
// object that hands it over and takes the buttons' presses. They belong to the Tarnel.Onboarding
// module, so that qmllint checks every read of the window's QML against them.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <QtQmlIntegration>

namespace tarnel {

namespace FirstRunView {
Q_NAMESPACE
QML_ELEMENT

// What a button does; the adapter carries it out.
enum Action {
    GoToClosedLid,
    EnableLoginItemThenGoToClosedLid,
    Finish,
    InstallClosedLid,
    AskApprovalAgain
};
Q_ENUM_NS(Action)

} // namespace FirstRunView

struct FirstRunButtonValue {
    Q_GADGET
    QML_VALUE_TYPE(firstRunButton)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool isPrimary MEMBER isPrimary)
    Q_PROPERTY(tarnel::FirstRunView::Action action MEMBER action)
    Q_PROPERTY(QString actionName MEMBER actionName)

public:
    QString title;
    bool isPrimary = false;
    FirstRunView::Action action = FirstRunView::Finish;
    // The action's name ("finish"), which names the button's item.
    QString actionName;

    bool operator==(const FirstRunButtonValue&) const = default;
};

// A step's buttons as QML reads them, in the order they stand.
struct FirstRunButtonList {
    Q_GADGET
    QML_FOREIGN(QList<tarnel::FirstRunButtonValue>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(tarnel::FirstRunButtonValue)
};

struct FirstRunStepValue {
    Q_GADGET
    QML_VALUE_TYPE(firstRunStep)
    Q_PROPERTY(int stepIndex MEMBER stepIndex)
    Q_PROPERTY(int stepCount MEMBER stepCount)
    Q_PROPERTY(QString stepLabel MEMBER stepLabel)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString spokenText MEMBER spokenText)
    Q_PROPERTY(bool hasStatusLine MEMBER hasStatusLine)
    Q_PROPERTY(QString statusLine MEMBER statusLine)
    Q_PROPERTY(QString statusSymbol MEMBER statusSymbol)
    Q_PROPERTY(bool hasInfoLine MEMBER hasInfoLine)
    Q_PROPERTY(QString infoLine MEMBER infoLine)
    Q_PROPERTY(QString infoSymbol MEMBER infoSymbol)
    Q_PROPERTY(QList<tarnel::FirstRunButtonValue> buttons MEMBER buttons)

public:
    // Where the user is among the steps, from 0, as the step dots show it. A number rather than
    // the step: Qt 6.4's compiled QML fails with a type error reading an enumeration of a value
    // type, and the window only counts steps.
    int stepIndex = 0;
    int stepCount = 0;
    QString stepLabel;
    QString symbol;
    QString title;
    QString message;
    // What a screen reader reads as the step opens.
    QString spokenText;
    // A confirmation line with a check mark; empty when there is none.
    bool hasStatusLine = false;
    QString statusLine;
    QString statusSymbol;
    // A waiting line with an hourglass; empty when there is none.
    bool hasInfoLine = false;
    QString infoLine;
    QString infoSymbol;
    QList<FirstRunButtonValue> buttons;

    bool operator==(const FirstRunStepValue&) const = default;
};

// What the window reads: the current step, and where its buttons' presses go.
class FirstRunSteps : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The first-run window's controller makes the steps.")
    Q_PROPERTY(tarnel::FirstRunStepValue view READ view NOTIFY changed)

public:
    FirstRunStepValue view() const { return view_; }

    // Runs the current step's button with this action.
    Q_INVOKABLE virtual void press(tarnel::FirstRunView::Action action) = 0;

signals:
    void changed();

protected:
    explicit FirstRunSteps(QObject* parent = nullptr);
    // Shows `next`; `changed` is emitted only when it differs from the step shown.
    void show(FirstRunStepValue next);

private:
    FirstRunStepValue view_;
};

} // namespace tarnel
