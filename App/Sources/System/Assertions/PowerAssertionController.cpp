#include "System/Assertions/PowerAssertionController.h"

#include "Logging/LogCategories.h"
#include "Texts/System.h"

#include <algorithm>
#include <string>
#include <utility>

namespace tarnel {

namespace {

constexpr std::string_view kLogCategory = log_category::assertions;
// What each inhibition holds off, as its log lines name it.
constexpr std::string_view kSystemType = "la veille du système";
constexpr std::string_view kDisplayType = "la veille de l'écran";

} // namespace

std::string powerAssertionName(std::string_view appName) {
    return texts::keepingAwakeReason(appName);
}

// One inhibition: held, asked for, or neither. An answer that arrives after it stopped being
// wanted is let go at once, so nothing outlives the requirement. A hold whose service leaves the
// bus is gone with it; a new owner of any service behind the inhibitor is asked again. Refused by
// a service that is there (one that did not answer in time, say), it is asked again after a
// wait that doubles with each refusal, for as long as it is wanted: a service that stalls while a
// session starts would otherwise leave the session without its hold until the next one.
class PowerAssertionController::Slot {
public:
    static constexpr Seconds kFirstRetryDelay{2};
    static constexpr Seconds kLongestRetryDelay{60};

    Slot(std::unique_ptr<Inhibitor> inhibitor, std::string_view type, ContinuousTimer& timer,
         Logger& logger)
        : inhibitor_(std::move(inhibitor)), type_(type), timer_(timer), logger_(logger) {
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
            stopRetrying();
        } else if (!hold_ && !asking_ && !retry_ && inhibitor_) {
            ask();
        }
    }

    bool holds() const { return hold_ != nullptr; }

private:
    void ask() {
        asking_ = true;
        askAgain_ = false;
        retry_.reset();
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
            refused(result.error());
            return;
        }
        if (!wanted_) {
            return;
        }
        hold_ = std::move(*result);
        if (std::exchange(lost_, false)) {
            logger_.log(LogLevel::notice, kLogCategory,
                        "Service revenu (" + hold_->grantedBy() + ") : inhibition de " + type_ +
                            " reprise");
        } else if (retryDelay_ != kFirstRetryDelay) {
            logger_.log(LogLevel::notice, kLogCategory,
                        "Inhibition de " + type_ + " obtenue (" + hold_->grantedBy() +
                            ") après une nouvelle demande");
        }
        stopRetrying();
    }

    void refused(const std::string& error) {
        std::string message = "Inhibition de " + type_ + " impossible : " + error;
        // A service that arrived while the request was under way was not asked yet; the arrival
        // of a service that is not there yet will be seen.
        if (askAgain_ && wanted_) {
            logger_.log(LogLevel::error, kLogCategory, message);
            ask();
            return;
        }
        if (wanted_ && !refusedForAbsence(error)) {
            const auto delay = retryDelay_;
            retryDelay_ = std::min(retryDelay_ * 2, kLongestRetryDelay);
            retry_ = timer_.wait(delay, [this] {
                retry_.reset();
                if (wanted_ && !hold_ && !asking_) {
                    ask();
                }
            });
            message += " ; nouvelle demande dans " +
                       std::to_string(static_cast<long long>(delay.count())) + " s";
        }
        logger_.log(LogLevel::error, kLogCategory, message);
    }

    void stopRetrying() {
        retry_.reset();
        retryDelay_ = kFirstRetryDelay;
    }

    void serviceChanged(const InhibitorServiceChange& change) {
        if (!change.present) {
            if (hold_ && hold_->grantedBy() == change.service) {
                hold_->forget();
                hold_.reset();
                lost_ = true;
                logger_.log(LogLevel::error, kLogCategory,
                            "Service parti (" + change.service + ") : inhibition de " + type_ +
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
    ContinuousTimer& timer_;
    Logger& logger_;
    std::unique_ptr<InhibitionHold> hold_;
    // The hold went with its service, until a new one is granted.
    bool lost_ = false;
    bool wanted_ = false;
    bool asking_ = false;
    bool askAgain_ = false;
    // The wait before the next request after a refusal; the first one's while none was refused.
    Seconds retryDelay_ = kFirstRetryDelay;
    std::shared_ptr<ScheduledDeadline> retry_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

PowerAssertionController::PowerAssertionController(Parts parts, DisplayPower& display,
                                                   ContinuousTimer& timer,
                                                   std::function<bool()> isLidClosed,
                                                   Logger& logger)
    : idleSuspend_(
          std::make_unique<Slot>(std::move(parts.idleSuspend), kSystemType, timer, logger)),
      logindIdleSleep_(
          std::make_unique<Slot>(std::move(parts.logindIdleSleep), kSystemType, timer, logger)),
      displayIdle_(
          std::make_unique<Slot>(std::move(parts.displayIdle), kDisplayType, timer, logger)),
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
