/*
 * Wraps an Updater, turning its events into observable state and two callbacks. The constructor
 * registers handlers that reach this object only through the weak self_ pointer, then starts the
 * updater and copies its switches and last check date into the observables. The destructor clears
 * the handlers.
 */
#include "General/Updates/AppUpdates.h"

#include <utility>

namespace tarnel {

AppUpdates::AppUpdates(std::unique_ptr<Updater> updater) : updater_(std::move(updater)) {
    // Each handler locks a weak copy of self_ and does nothing once it has expired, that is, once
    // this object and its self_ are gone.
    const std::weak_ptr<AppUpdates*> owner = self_;
    // withOwner wraps a member action so that it receives the object first, followed by the
    // event's own arguments.
    auto withOwner = [owner](auto action) {
        return [owner, action](auto&&... arguments) {
            if (const auto self = owner.lock()) {
                action(**self, arguments...);
            }
        };
    };
    updater_->setEvents(Updater::Events{
        .willShowUpdate =
            withOwner([](AppUpdates& self, const std::string& version, bool userInitiated) {
                self.willShowUpdate(version, userInitiated);
            }),
        .didReceiveAttention = withOwner([](AppUpdates& self) { self.updateSeen(); }),
        .willFinishSession = withOwner([](AppUpdates& self) { self.updateSeen(); }),
        .didFinishCycle = withOwner([](AppUpdates& self) { self.cycleDidFinish(); }),
        .didAnswerUserCheck = withOwner([](AppUpdates& self, const UpdateCheckResult& result) {
            self.userCheckAnswered(result);
        }),
    });
    // The handlers are in place before start, so an event raised during start is not lost.
    updater_->start();
    automaticallyChecks_.set(updater_->automaticallyChecks());
    automaticallyInstalls_.set(updater_->automaticallyDownloads());
    lastCheck_.set(updater_->lastCheckDate());
}

AppUpdates::~AppUpdates() {
    // Clearing the events stops the updater from calling back into this object while it is being
    // destroyed.
    updater_->setEvents({});
}

void AppUpdates::setAutomaticallyChecks(bool on) {
    updater_->setAutomaticallyChecks(on);
    automaticallyChecks_.set(on);
}

void AppUpdates::setAutomaticallyInstalls(bool on) {
    updater_->setAutomaticallyDownloads(on);
    automaticallyInstalls_.set(on);
}

void AppUpdates::checkNow() {
    // Set first: an updater may answer before this returns.
    userCheck_.set(UpdateCheckResult{UpdateCheckResult::Outcome::checking, {}});
    updater_->checkForUpdates();
}

void AppUpdates::userCheckAnswered(const UpdateCheckResult& result) {
    userCheck_.set(result);
}

void AppUpdates::willShowUpdate(const std::string& displayVersion, bool userInitiated) {
    // A check the user started shows its result there and then; only scheduled finds are
    // announced.
    if (auto callback = onUpdateFound_; !userInitiated && callback) {
        callback(displayVersion);
    }
}

void AppUpdates::updateSeen() {
    if (auto callback = onUpdateSeen_) {
        callback();
    }
}

void AppUpdates::cycleDidFinish() {
    // Each finished cycle re-reads the date from the updater, so lastCheck follows every check,
    // scheduled or manual.
    lastCheck_.set(updater_->lastCheckDate());
}

} // namespace tarnel
