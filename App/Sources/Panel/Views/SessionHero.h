// The large numeral in the middle of the panel card: the running session's clock with its line and
// progress, or while idle in Timer and Until modes the value to start with, its label, detail and
// stepper; with how the numeral changes and what accessibility reads and adjusts.
#pragma once

#include "Panel/Views/DisplayFacts.h"
#include "Panel/Views/Format.h"
#include "Scheduling/Calendar.h"
#include "Session/ActiveSession.h"
#include "Session/SessionPreferences.h"

#include <optional>
#include <string>

namespace tarnel {

struct SessionHeroInput {
    std::optional<ActiveSession> session;
    SessionPreferences preferences = SessionPreferences::defaults();
    Date now;
    Calendar calendar = Calendar::utc();
    PreferencesWriter writePreferences;
    bool reduceMotion = false;
    // What the hero remembers of the session state from its previous rendering.
    bool wasActive = false;
};

// A clock is drawn tighter and may shrink less than a setting's value.
enum class NumeralStyle { clock, setting };

// How the numeral's text changes: replaced outright (reduce motion), cross-faded (right after a
// session ended), or with digits rolling down (a session with a planned end) or up.
enum class NumeralTransition { none, crossFade, countingDown, countingUp };

enum class HeroControl { nothing, stepper, progress };

enum class Adjustment { increment, decrement };

struct SessionHero {
    std::optional<std::string> label;
    std::string value;
    std::optional<std::string> detail;
    std::optional<std::string> subtitle;
    NumeralStyle style = NumeralStyle::clock;
    NumeralTransition transition = NumeralTransition::countingUp;
    HeroControl control = HeroControl::nothing;
    std::optional<ModeSetting> setting;
    std::optional<double> remainingFraction;
    // Read as one element: with a setting its label and spoken value, adjustable; otherwise the
    // clock's spoken text.
    std::string accessibilityLabel;
    std::string accessibilityValue;
    bool isAdjustable = false;
    // The stepper's halves as assistive technologies name them.
    std::string decrementLabel;
    std::string incrementLabel;
};

SessionHero sessionHero(const SessionHeroInput& input, const Format& format);

// Runs the setting's step only when that step is allowed; anything else does nothing.
void adjust(const SessionHero& hero, Adjustment adjustment);

// The hero's memory of the session state: set when it is shown, and updated after each change of
// the state, so that the first rendering after a session ends still sees it active.
class HeroActivityMemory {
public:
    void heroShown(bool isActive) { wasActive_ = isActive; }
    void activeStateChanged(bool isActive) { wasActive_ = isActive; }
    bool wasActive() const { return wasActive_; }

private:
    bool wasActive_ = false;
};

} // namespace tarnel
