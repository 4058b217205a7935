#include "Panel/Adapters/SessionHeroAdapter.h"

#include "Panel/Adapters/ViewValues.h"

#include <utility>

namespace tarnel {

namespace {

SessionHeroAdapter::Transition transitionOf(NumeralTransition transition) {
    switch (transition) {
    case NumeralTransition::none:
        return SessionHeroAdapter::Transition::None;
    case NumeralTransition::crossFade:
        return SessionHeroAdapter::Transition::CrossFade;
    case NumeralTransition::countingDown:
        return SessionHeroAdapter::Transition::CountingDown;
    case NumeralTransition::countingUp:
        return SessionHeroAdapter::Transition::CountingUp;
    }
    return SessionHeroAdapter::Transition::None;
}

SessionHeroAdapter::Control controlOf(HeroControl control) {
    switch (control) {
    case HeroControl::nothing:
        return SessionHeroAdapter::Control::Nothing;
    case HeroControl::stepper:
        return SessionHeroAdapter::Control::Stepper;
    case HeroControl::progress:
        return SessionHeroAdapter::Control::Progress;
    }
    return SessionHeroAdapter::Control::Nothing;
}

} // namespace

SessionHeroAdapter::SessionHeroAdapter(std::function<SessionHeroInput()> read, const Format& format,
                                       QObject* parent)
    : ViewAdapter(parent), read_(std::move(read)), format_(format) {
    refresh();
}

bool SessionHeroAdapter::update() {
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
    return keep(values_,
                Values{
                    .label = qtTextOrEmpty(hero.label),
                    .value = qtText(hero.value),
                    .detail = qtTextOrEmpty(hero.detail),
                    .subtitle = qtTextOrEmpty(hero.subtitle),
                    .style = hero.style == NumeralStyle::clock ? Style::Clock : Style::Setting,
                    .transition = transitionOf(hero.transition),
                    .control = controlOf(hero.control),
                    .accessibilityLabel = qtText(hero.accessibilityLabel),
                    .accessibilityValue = qtText(hero.accessibilityValue),
                    .isAdjustable = hero.isAdjustable,
                    .canDecrement = hero.setting && hero.setting->canDecrement,
                    .canIncrement = hero.setting && hero.setting->canIncrement,
                    .decrementLabel = qtText(hero.decrementLabel),
                    .incrementLabel = qtText(hero.incrementLabel),
                    .remainingFraction = hero.remainingFraction.value_or(0),
                });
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
