// The session hero's view model for QML: its values, and the stepper's and accessibility's
// adjustments. It keeps the hero's memory of the session state between computations.
#pragma once

#include "DesignSystem/ControlValues.h"
#include "Panel/Adapters/ViewAdapter.h"
#include "Panel/Views/Format.h"
#include "Panel/Views/SessionHero.h"

#include <QString>
#include <QtQmlIntegration>
#include <functional>
#include <optional>

namespace tarnel {

// A clock is drawn tighter and may shrink less than a setting's value.
namespace HeroNumeralStyle {
Q_NAMESPACE
QML_ELEMENT

enum Value { Clock, Setting };
Q_ENUM_NS(Value)

} // namespace HeroNumeralStyle

// What sits under the numeral.
namespace HeroControlKind {
Q_NAMESPACE
QML_ELEMENT

enum Value { Nothing, Stepper, Progress };
Q_ENUM_NS(Value)

} // namespace HeroControlKind

// The session hero's values: the numeral with its label, detail, subtitle and progress, how it
// changes, and what accessibility reads.
struct SessionHeroValue {
    Q_GADGET
    QML_VALUE_TYPE(sessionHero)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString subtitle MEMBER subtitle)
    Q_PROPERTY(tarnel::HeroNumeralStyle::Value style MEMBER style)
    Q_PROPERTY(tarnel::DigitTransition::Value transition MEMBER transition)
    Q_PROPERTY(tarnel::HeroControlKind::Value control MEMBER control)
    Q_PROPERTY(QString accessibilityLabel MEMBER accessibilityLabel)
    Q_PROPERTY(QString accessibilityValue MEMBER accessibilityValue)
    Q_PROPERTY(bool isAdjustable MEMBER isAdjustable)
    Q_PROPERTY(bool canDecrement MEMBER canDecrement)
    Q_PROPERTY(bool canIncrement MEMBER canIncrement)
    Q_PROPERTY(QString decrementLabel MEMBER decrementLabel)
    Q_PROPERTY(QString incrementLabel MEMBER incrementLabel)
    Q_PROPERTY(double remainingFraction MEMBER remainingFraction)

public:
    // Empty texts are not shown.
    QString label{};
    QString value{};
    QString detail{};
    QString subtitle{};
    HeroNumeralStyle::Value style = HeroNumeralStyle::Clock;
    DigitTransition::Value transition = DigitTransition::None;
    HeroControlKind::Value control = HeroControlKind::Nothing;
    QString accessibilityLabel{};
    QString accessibilityValue{};
    bool isAdjustable = false;
    bool canDecrement = false;
    bool canIncrement = false;
    QString decrementLabel{};
    QString incrementLabel{};
    // The progress bar's fill, 0 without one.
    double remainingFraction = 0;

    bool operator==(const SessionHeroValue&) const = default;
};

class SessionHeroAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Views are made by the application")
    Q_PROPERTY(tarnel::SessionHeroValue view READ view NOTIFY changed)

public:
    // `read` fills everything but `wasActive`, which the adapter keeps.
    SessionHeroAdapter(std::function<SessionHeroInput()> read, const Format& format,
                       QObject* parent = nullptr);

    const SessionHeroValue& view() const { return view_; }

    // The hero entered the card: its memory starts again from the session state it now shows.
    Q_INVOKABLE void heroShown();

    // The stepper's halves and accessibility's adjustments; each does nothing where not allowed.
    Q_INVOKABLE void increment();
    Q_INVOKABLE void decrement();

private:
    bool update() override;

    std::function<SessionHeroInput()> read_;
    const Format& format_;
    HeroActivityMemory memory_;
    std::optional<bool> lastActive_;
    std::optional<SessionHero> hero_;
    SessionHeroValue view_;
};

} // namespace tarnel
