// The session hero's view model for QML: the numeral with its label, detail, subtitle, progress and
// how it changes, what accessibility reads, and the stepper's and accessibility's adjustments. It
// keeps the hero's memory of the session state between computations.
#pragma once

#include "Panel/Adapters/ViewModelAdapter.h"
#include "Panel/Views/Format.h"
#include "Panel/Views/SessionHero.h"

#include <functional>
#include <optional>

namespace tarnel {

class SessionHeroAdapter final : public ViewModelAdapter {
    Q_OBJECT

public:
    // `read` fills everything but `wasActive`, which the adapter keeps.
    SessionHeroAdapter(std::function<SessionHeroInput()> read, const Format& format,
                       QObject* parent = nullptr);

    // The hero entered the card: its memory starts again from the session state it now shows.
    Q_INVOKABLE void heroShown();

    // The stepper's halves and accessibility's adjustments; each does nothing where not allowed.
    Q_INVOKABLE void increment();
    Q_INVOKABLE void decrement();

protected:
    QVariantMap compute() override;

private:
    std::function<SessionHeroInput()> read_;
    const Format& format_;
    HeroActivityMemory memory_;
    std::optional<bool> lastActive_;
    std::optional<SessionHero> hero_;
};

} // namespace tarnel
