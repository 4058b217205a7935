#include "System/Assertions/PowerAssertionController.h"

#include "Panel/Views/Texts.h"

#include <utility>

namespace tarnel {

namespace {

constexpr std::string_view kLogCategory = "assertions";
constexpr std::string_view kSystemType = "PreventUserIdleSystemSleep";
constexpr std::string_view kDisplayType = "PreventUserIdleDisplaySleep";

} // namespace

std::string powerAssertionName(std::string_view appName) {
    return texts::keepingAwakeReason(appName);
}

// One inhibition: held, asked for, or neither. An answer that arrives after it stopped being
// wanted is let go at once, so nothing outlives the requirement. A hold whose service leaves the
// bus is gone with it; a new owner of any service behind the inhibitor is asked again.
class PowerAssertionController::Slot {
public:
    Slot(std::unique_ptr<Inhibitor> inhibitor, std::string_view type, Logger& logger)
        : inhibitor_(std::move(inhibitor)), type_(type), logger_(logger) {
        if (inhibitor_) {
            std::weak_ptr<bool> alive = alive_;
            inhibitor_->followServices([this, alive](const InhibitorServiceChange& change) {
                if (!alive.expired()) {
                    serviceChanged(change);
                }
            });
        }
    }

    void reconcile(bool wanted) {
        wanted_ = wanted;
        if (!wanted) {
            hold_.reset();
            lost_ = false;
        } else if (!hold_ && !asking_ && inhibitor_) {
            ask();
        }
    }

    bool holds() const { return hold_ != nullptr; }

private:
    void ask() {
        asking_ = true;
        askAgain_ = false;
        std::weak_ptr<bool> alive = alive_;
        inhibitor_->acquire([this, alive](Inhibitor::Result result) {
            if (!alive.expired()) {
                answered(std::move(result));
            }
        });
    }

    void answered(Inhibitor::Result result) {
        asking_ = false;
        if (!result) {
            logger_.log(LogLevel::error, kLogCategory,
                        "Création de l'assertion " + type_ + " impossible : " + result.error());
            // A service that arrived while the request was under way was not asked yet.
            if (askAgain_ && wanted_) {
                ask();
            }
            return;
        }
        if (!wanted_) {
            return;
        }
        hold_ = std::move(*result);
        if (std::exchange(lost_, false)) {
            logger_.log(LogLevel::notice, kLogCategory,
                        "Service revenu (" + hold_->grantedBy() + ") : assertion " + type_ +
                            " reprise");
        }
    }

    void serviceChanged(const InhibitorServiceChange& change) {
        if (!change.present) {
            if (hold_ && hold_->grantedBy() == change.service) {
                hold_->forget();
                hold_.reset();
                lost_ = true;
                logger_.log(LogLevel::error, kLogCategory,
                            "Service parti (" + change.service + ") : assertion " + type_ +
                                " perdue");
            }
            return;
        }
        if (!wanted_ || hold_) {
            return;
        }
        if (asking_) {
            askAgain_ = true;
        } else {
            ask();
        }
    }

    std::unique_ptr<Inhibitor> inhibitor_;
    std::string type_;
    Logger& logger_;
    std::unique_ptr<InhibitionHold> hold_;
    // The hold went with its service, until a new one is granted.
    bool lost_ = false;
    bool wanted_ = false;
    bool asking_ = false;
    bool askAgain_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

PowerAssertionController::PowerAssertionController(Parts parts, DisplayPower& display,
                                                   ContinuousTimer& timer,
                                                   std::function<bool()> isLidClosed,
                                                   Logger& logger)
    : idleSuspend_(std::make_unique<Slot>(std::move(parts.idleSuspend), kSystemType, logger)),
      logindIdleSleep_(
          std::make_unique<Slot>(std::move(parts.logindIdleSleep), kSystemType, logger)),
      displayIdle_(std::make_unique<Slot>(std::move(parts.displayIdle), kDisplayType, logger)),
      display_(display), timer_(timer), isLidClosed_(std::move(isLidClosed)), logger_(logger) {
    display_.setOnScreensWake([this] { screensDidWake(); });
}

PowerAssertionController::~PowerAssertionController() {
    display_.setOnScreensWake(nullptr);
}

void PowerAssertionController::apply(const PowerRequirements& requirements) {
    idleSuspend_->reconcile(requirements.preventsIdleSystemSleep);
    logindIdleSleep_->reconcile(requirements.preventsIdleSystemSleep);
    displayIdle_->reconcile(requirements.preventsDisplaySleep);
    if (requirements.turnsDisplayOff == turnsDisplayOff_) {
        return;
    }
    turnsDisplayOff_ = requirements.turnsDisplayOff;
    if (turnOffAgain_) {
        turnOffAgain_->cancel();
    }
    if (turnsDisplayOff_) {
        turnDisplayOff();
    } else if (!isLidClosed_()) {
        wakeDisplay();
    }
}

void PowerAssertionController::screensDidWake() {
    if (!turnsDisplayOff_) {
        return;
    }
    if (turnOffAgain_) {
        turnOffAgain_->cancel();
    }
    turnOffAgain_ = timer_.wait(kTurnOffAgainDelay, [this] {
        if (turnsDisplayOff_ && isLidClosed_()) {
            turnDisplayOff();
        }
    });
}

bool PowerAssertionController::holdsSystemAssertion() const {
    return idleSuspend_->holds() && logindIdleSleep_->holds();
}

bool PowerAssertionController::holdsDisplayAssertion() const {
    return displayIdle_->holds();
}

void PowerAssertionController::turnDisplayOff() {
    std::weak_ptr<bool> alive = alive_;
    display_.turnOff([this, alive](std::expected<void, std::string> started) {
        if (alive.expired()) {
            return;
        }
        if (started) {
            logger_.log(LogLevel::notice, kLogCategory,
                        "Capot fermé sans écran externe : écran éteint");
        } else {
            logger_.log(LogLevel::error, kLogCategory,
                        "Extinction de l'écran impossible : " + started.error());
        }
    });
}

void PowerAssertionController::wakeDisplay() {
    std::weak_ptr<bool> alive = alive_;
    display_.wake([this, alive](std::expected<void, std::string> woken) {
        if (alive.expired()) {
            return;
        }
        if (woken) {
            logger_.log(LogLevel::notice, kLogCategory, "Capot rouvert : écran rallumé");
        } else {
            logger_.log(LogLevel::error, kLogCategory,
                        "Rallumage de l'écran impossible : " + woken.error());
        }
    });
}

} // namespace tarnel
