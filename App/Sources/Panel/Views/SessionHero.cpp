/*
 * Builds the SessionHero for the card from a SessionHeroInput. A running session is filled from
 * sessionClock; otherwise modeSetting may supply the adjustable start value, and transition picks
 * the numeral's animation. adjust later runs the step callbacks stored in that setting, so a hero
 * must be built before it can be adjusted.
 */
#include "Panel/Views/SessionHero.h"

#include "Texts/Common.h"

namespace tarnel {

namespace {

NumeralTransition transition(const SessionHeroInput& input) {
    // Reduce motion overrides every other case.
    if (input.reduceMotion) {
        return NumeralTransition::none;
    }
    if (!input.session) {
        // Right after a session ends (wasActive still set), the clock cross-fades to the setting.
        // Otherwise the setting counts up, and a session counts down only when it has a planned
        // end.
        return input.wasActive ? NumeralTransition::crossFade : NumeralTransition::countingUp;
    }
    return input.session->endsAt ? NumeralTransition::countingDown : NumeralTransition::countingUp;
}

void showClock(SessionHero& hero, const SessionClock& clock) {
    hero.value = clock.clock;
    hero.subtitle = clock.subtitle;
    hero.style = NumeralStyle::clock;
    hero.remainingFraction = clock.remainingFraction;
    // The progress bar appears only when the clock reports a remaining fraction, which
    // unlimited-style sessions may lack.
    hero.control = clock.remainingFraction ? HeroControl::progress : HeroControl::nothing;
    hero.accessibilityLabel = clock.spoken;
}

void showSetting(SessionHero& hero, ModeSetting setting) {
    hero.label = setting.label;
    hero.value = setting.value;
    hero.detail = setting.detail;
    hero.style = NumeralStyle::setting;
    hero.control = HeroControl::stepper;
    hero.accessibilityLabel = setting.label;
    hero.accessibilityValue = setting.spokenValue;
    hero.isAdjustable = true;
    // Moved last because the fields above are read from `setting`, which would be moved-from
    // otherwise.
    hero.setting = std::move(setting);
}

} // namespace

SessionHero sessionHero(const SessionHeroInput& input, const Format& format) {
    SessionHero hero;
    hero.transition = transition(input);
    hero.decrementLabel = texts::kDecrease;
    hero.incrementLabel = texts::kIncrease;
    if (input.session) {
        showClock(hero, sessionClock(*input.session, input.now, format));
    } else if (std::optional<ModeSetting> setting = modeSetting(
                   input.preferences, input.now, input.calendar, format, input.writePreferences)) {
        showSetting(hero, std::move(*setting));
    }
    return hero;
}

void adjust(const SessionHero& hero, Adjustment adjustment) {
    if (!hero.setting) {
        return;
    }
    const ModeSetting& setting = *hero.setting;
    // A step runs only when its flag allows it and a step callback is present.
    if (adjustment == Adjustment::increment && setting.canIncrement && setting.increment) {
        setting.increment();
    } else if (adjustment == Adjustment::decrement && setting.canDecrement && setting.decrement) {
        setting.decrement();
    }
}

} // namespace tarnel
