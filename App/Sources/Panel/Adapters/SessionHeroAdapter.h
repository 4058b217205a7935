// The session hero's view model for QML: the numeral with its label, detail, subtitle, progress and
// how it changes, what accessibility reads, and the stepper's and accessibility's adjustments. It
// keeps the hero's memory of the session state between computations.
#pragma once

#include "Panel/Adapters/ViewAdapter.h"
#include "Panel/Views/Format.h"
#include "Panel/Views/SessionHero.h"

#include <QString>
#include <QtQmlIntegration>
#include <functional>
#include <optional>

namespace tarnel {

class SessionHeroAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Views are made by the application")
    // Empty texts are not shown.
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString value READ value NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(Style style READ style NOTIFY changed)
    Q_PROPERTY(Transition transition READ transition NOTIFY changed)
    Q_PROPERTY(Control control READ control NOTIFY changed)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY changed)
    Q_PROPERTY(QString accessibilityValue READ accessibilityValue NOTIFY changed)
    Q_PROPERTY(bool isAdjustable READ isAdjustable NOTIFY changed)
    Q_PROPERTY(bool canDecrement READ canDecrement NOTIFY changed)
    Q_PROPERTY(bool canIncrement READ canIncrement NOTIFY changed)
    Q_PROPERTY(QString decrementLabel READ decrementLabel NOTIFY changed)
    Q_PROPERTY(QString incrementLabel READ incrementLabel NOTIFY changed)
    // The progress bar's fill, 0 without one.
    Q_PROPERTY(double remainingFraction READ remainingFraction NOTIFY changed)

public:
    // A clock is drawn tighter and may shrink less than a setting's value.
    enum class Style { Clock, Setting };
    Q_ENUM(Style)
    enum class Transition { None, CrossFade, CountingDown, CountingUp };
    Q_ENUM(Transition)
    // What sits under the numeral.
    enum class Control { Nothing, Stepper, Progress };
    Q_ENUM(Control)

    // `read` fills everything but `wasActive`, which the adapter keeps.
    SessionHeroAdapter(std::function<SessionHeroInput()> read, const Format& format,
                       QObject* parent = nullptr);

    QString label() const { return values_.label; }
    QString value() const { return values_.value; }
    QString detail() const { return values_.detail; }
    QString subtitle() const { return values_.subtitle; }
    Style style() const { return values_.style; }
    Transition transition() const { return values_.transition; }
    Control control() const { return values_.control; }
    QString accessibilityLabel() const { return values_.accessibilityLabel; }
    QString accessibilityValue() const { return values_.accessibilityValue; }
    bool isAdjustable() const { return values_.isAdjustable; }
    bool canDecrement() const { return values_.canDecrement; }
    bool canIncrement() const { return values_.canIncrement; }
    QString decrementLabel() const { return values_.decrementLabel; }
    QString incrementLabel() const { return values_.incrementLabel; }
    double remainingFraction() const { return values_.remainingFraction; }

    // The hero entered the card: its memory starts again from the session state it now shows.
    Q_INVOKABLE void heroShown();

    // The stepper's halves and accessibility's adjustments; each does nothing where not allowed.
    Q_INVOKABLE void increment();
    Q_INVOKABLE void decrement();

private:
    struct Values {
        QString label{};
        QString value{};
        QString detail{};
        QString subtitle{};
        Style style = Style::Clock;
        Transition transition = Transition::None;
        Control control = Control::Nothing;
        QString accessibilityLabel{};
        QString accessibilityValue{};
        bool isAdjustable = false;
        bool canDecrement = false;
        bool canIncrement = false;
        QString decrementLabel{};
        QString incrementLabel{};
        double remainingFraction = 0;

        bool operator==(const Values&) const = default;
    };

    bool update() override;

    std::function<SessionHeroInput()> read_;
    const Format& format_;
    HeroActivityMemory memory_;
    std::optional<bool> lastActive_;
    std::optional<SessionHero> hero_;
    Values values_;
};

} // namespace tarnel
