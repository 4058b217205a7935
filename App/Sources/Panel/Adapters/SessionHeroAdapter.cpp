/*
 * Builds the session hero's QML value from a read of the model and the shared Format, and sends
 * the stepper's adjustments to the hero last computed. Each update reads the input and fills
 * wasActive from a HeroActivityMemory the adapter keeps. It then computes the hero, and only
 * afterwards tells the memory whether a session has started or ended. The switches turn the
 * model's transition and control kinds into the enums QML names.
 */
#include "Panel/Adapters/SessionHeroAdapter.h"

#include "Panel/Adapters/ViewValues.h"

#include <utility>

namespace tarnel {

namespace {

// An unlisted value falls back to None, as an unlisted control falls back to Nothing below.
DigitTransition::Value transitionOf(NumeralTransition transition) {
    switch (transition) {
    case NumeralTransition::none:
        return DigitTransition::None;
    case NumeralTransition::crossFade:
        return DigitTransition::CrossFade;
    case NumeralTransition::countingDown:
        return DigitTransition::CountingDown;
    case NumeralTransition::countingUp:
        return DigitTransition::CountingUp;
    }
    return DigitTransition::None;
}

HeroControlKind::Value controlOf(HeroControl control) {
    switch (control) {
    case HeroControl::nothing:
        return HeroControlKind::Nothing;
    case HeroControl::stepper:
        return HeroControlKind::Stepper;
    case HeroControl::progress:
        return HeroControlKind::Progress;
    }
    return HeroControlKind::Nothing;
}

} // namespace

SessionHeroAdapter::SessionHeroAdapter(std::function<SessionHeroInput()> read, const Format& format,
                                       QObject* parent)
    : ViewAdapter(parent), read_(std::move(read)), format_(format) {
    // Computed in this class's own constructor, so refresh reaches this class's update and the
    // view holds values before QML first reads them.
    refresh();
}

bool SessionHeroAdapter::update() {
    SessionHeroInput input = read_();
    const bool isActive = input.session.has_value();
    // On the first update, and on the first after heroShown, the memory starts again from the
    // state now read. Later updates leave it to the change report below.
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

    // hero_ was set just above. Absent texts become empty, and without a setting both canDecrement
    // and canIncrement are false.
    const SessionHero& hero = *hero_;
    return keep(view_, SessionHeroValue{
                           .label = qtTextOrEmpty(hero.label),
                           .value = qtText(hero.value),
                           .detail = qtTextOrEmpty(hero.detail),
                           .subtitle = qtTextOrEmpty(hero.subtitle),
                           .style = hero.style == NumeralStyle::clock ? HeroNumeralStyle::Clock
                                                                      : HeroNumeralStyle::Setting,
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
    // Clearing lastActive_ makes the next update restart the memory from the state it reads, and
    // skip the change report.
    lastActive_.reset();
    refresh();
}

void SessionHeroAdapter::increment() {
    // hero_ is the hero last computed; without one, nothing is adjusted.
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
