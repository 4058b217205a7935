#include "Panel/Adapters/SessionHeroAdapter.h"

#include <utility>

namespace tarnel {

namespace {

QString styleName(NumeralStyle style) {
    return style == NumeralStyle::clock ? QStringLiteral("clock") : QStringLiteral("setting");
}

QString transitionName(NumeralTransition transition) {
    switch (transition) {
    case NumeralTransition::none:
        return QStringLiteral("none");
    case NumeralTransition::crossFade:
        return QStringLiteral("crossFade");
    case NumeralTransition::countingDown:
        return QStringLiteral("countingDown");
    case NumeralTransition::countingUp:
        return QStringLiteral("countingUp");
    }
    return {};
}

QString controlName(HeroControl control) {
    switch (control) {
    case HeroControl::nothing:
        return {};
    case HeroControl::stepper:
        return QStringLiteral("stepper");
    case HeroControl::progress:
        return QStringLiteral("progress");
    }
    return {};
}

} // namespace

SessionHeroAdapter::SessionHeroAdapter(std::function<SessionHeroInput()> read, const Format& format,
                                       QObject* parent)
    : ViewModelAdapter(parent), read_(std::move(read)), format_(format) {
    refresh();
}

QVariantMap SessionHeroAdapter::compute() {
    SessionHeroInput input = read_();
    const bool isActive = input.session.has_value();
    if (!lastActive_) {
        memory_.heroShown(isActive);
    }
    input.wasActive = memory_.wasActive();
    hero_ = sessionHero(input, format_);
    // The memory follows the change only after the rendering the change caused.
    if (lastActive_ && *lastActive_ != isActive) {
        memory_.activeStateChanged(isActive);
    }
    lastActive_ = isActive;

    const SessionHero& hero = *hero_;
    QVariantMap view{
        {"label", qtOptionalText(hero.label)},
        {"value", qtText(hero.value)},
        {"detail", qtOptionalText(hero.detail)},
        {"subtitle", qtOptionalText(hero.subtitle)},
        {"style", styleName(hero.style)},
        {"transition", transitionName(hero.transition)},
        {"control", controlName(hero.control)},
        {"accessibilityLabel", qtText(hero.accessibilityLabel)},
        {"accessibilityValue", qtText(hero.accessibilityValue)},
        {"isAdjustable", hero.isAdjustable},
        {"canDecrement", hero.setting && hero.setting->canDecrement},
        {"canIncrement", hero.setting && hero.setting->canIncrement},
    };
    if (hero.remainingFraction) {
        view.insert("remainingFraction", *hero.remainingFraction);
    }
    return view;
}

void SessionHeroAdapter::heroShown() {
    lastActive_.reset();
    refresh();
}

void SessionHeroAdapter::increment() {
    if (hero_) {
        adjust(*hero_, Adjustment::increment);
    }
}

void SessionHeroAdapter::decrement() {
    if (hero_) {
        adjust(*hero_, Adjustment::decrement);
    }
}

} // namespace tarnel
