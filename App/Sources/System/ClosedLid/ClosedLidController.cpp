/*
 * Drives closed-lid mode from the main thread. Creation asks for the lid, then decides a status
 * from the registration state and a version ping, and publish hands that status to the session
 * with isApplied_. An observation loop feeds the session's wish into reconcile, which sends enable
 * or restore calls over a connection made on first need. A successful enable starts heartbeats
 * that apply again if the helper lost the setting. Every asynchronous answer reaches the
 * controller through a weak pointer, so answers that arrive after destruction do nothing; power
 * actions fall back to plain system sleep.
 */
#include "System/ClosedLid/ClosedLidController.h"

#include "HelperSocket.h"

#include <utility>

namespace tarnel {

namespace {

// Joins a log prefix and its detail into one owned string, so callers can pass literals and string
// views alike.
std::string line(std::string_view prefix, std::string_view detail) {
    return std::string{prefix} + std::string{detail};
}

} // namespace

// Construction and start are split because start captures weak_from_this, which is empty until a
// shared_ptr owns the object; starting from the constructor would give callbacks that never lock.
std::shared_ptr<ClosedLidController> ClosedLidController::create(Dependencies dependencies) {
    std::shared_ptr<ClosedLidController> controller{
        new ClosedLidController(std::move(dependencies))};
    controller->start();
    return controller;
}

ClosedLidController::ClosedLidController(Dependencies dependencies)
    : deps_(std::move(dependencies)) {}

// Cancelling the loop stops reconcile from running on a controller being destroyed; timers and
// helper calls hold only weak pointers and skip themselves.
ClosedLidController::~ClosedLidController() {
    if (requirementLoop_) {
        requirementLoop_->cancel();
    }
}

// Wraps a step on the controller so a timer or post that fires after destruction finds the weak
// pointer expired and does nothing.
template <typename Step>
std::function<void()> ClosedLidController::weakStep(Step step) {
    return [weak = weak_from_this(), step = std::move(step)] {
        if (auto self = weak.lock()) {
            step(*self);
        }
    };
}

// Order matters: the lid question goes out first, so the following refreshStatus usually finds
// hasLid_ empty and only marks refreshWaitsForLid_; lidKnown later runs that deferred refresh. If
// the lid answers synchronously, refreshStatus proceeds at once instead.
void ClosedLidController::start() {
    // The lid is known only once UPower answers; until then a refresh waits for it.
    deps_.lid->hasLid([weak = weak_from_this()](bool hasLid) {
        if (auto self = weak.lock()) {
            self->lidKnown(hasLid);
        }
    });
    refreshStatus();
    requirementLoop_ = std::make_unique<ObservationLoop>(
        *deps_.executor, [weak = weak_from_this(), session = deps_.session] {
            if (auto self = weak.lock()) {
                self->reconcile(session->wantsSystemSleepDisabled());
            }
        });
}

// A reason is only ever set, never cleared, so an unsupported status lasts for the controller's
// life; a missing lid wins over an uninstalled build. The exchange clears the flag, so the
// deferred refresh runs once and only if one was asked for before the answer.
void ClosedLidController::lidKnown(bool hasLid) {
    hasLid_ = hasLid;
    if (!hasLid) {
        unsupportedReason_ = ClosedLidUnsupportedReason::noBuiltInDisplay;
    } else if (!deps_.isInstalledBuild) {
        unsupportedReason_ = ClosedLidUnsupportedReason::unsignedBuild;
    }
    if (std::exchange(refreshWaitsForLid_, false)) {
        refreshStatus();
    }
}

// status_ is stored first so isHelperReady and sendRestore's re-publish see what the session was
// last told.
void ClosedLidController::publish(HelperStatus status) {
    status_ = status;
    deps_.session->updateHelper(status, isApplied_);
}

// Registration and status

void ClosedLidController::install() {
    // Registration is a no-op while a prompt is open; the refresh then publishes awaitingApproval
    // for as long as it stays open.
    startRegistration();
    refreshStatus();
}

void ClosedLidController::openLoginItemsSettings() {
    startRegistration();
    refreshStatus();
}

void ClosedLidController::startRegistration() {
    // One password prompt at a time: asking again while one is open would stack them.
    if (approvalPending_) {
        return;
    }
    approvalPending_ = true;
    deps_.registration->registerHelper([weak = weak_from_this()](std::optional<std::string> error) {
        if (auto self = weak.lock()) {
            self->registrationAnswered(std::move(error));
        }
    });
}

// The pending flag is cleared before refreshing, otherwise refreshStatus would publish
// awaitingApproval again instead of reading the state. A registration error is only logged; the
// status comes from that fresh reading.
void ClosedLidController::registrationAnswered(std::optional<std::string> error) {
    approvalPending_ = false;
    if (error) {
        deps_.logger->log(LogLevel::notice, kLogCategory,
                          line("Enregistrement du helper : ", *error));
    }
    refreshStatus();
}

// Checks run in a fixed order: lid unknown (defer), unsupported, approval pending, then an
// asynchronous registration query. Example: an uninstalled build on a machine with a lid gets
// unsupported(unsignedBuild) without any query.
void ClosedLidController::refreshStatus() {
    if (!hasLid_) {
        refreshWaitsForLid_ = true;
        return;
    }
    if (unsupportedReason_) {
        publish(HelperStatus::unsupported(*unsupportedReason_));
        return;
    }
    if (approvalPending_) {
        publish(HelperStatus::awaitingApproval());
        return;
    }
    deps_.registration->queryState([weak = weak_from_this()](HelperRegistrationReading reading) {
        if (auto self = weak.lock()) {
            self->decideFromRegistration(std::move(reading));
        }
    });
}

// Mapping: notRegistered publishes notInstalled, other publishes failed, and enabled publishes
// nothing yet; the ping's answer decides. A readable state clears registrationFault_, so a later
// identical error is logged again.
void ClosedLidController::decideFromRegistration(HelperRegistrationReading reading) {
    // A prompt opened while the state was on its way decides the status until it is answered.
    if (approvalPending_) {
        publish(HelperStatus::awaitingApproval());
        return;
    }
    if (!reading) {
        registrationUnreadable(reading.error());
        return;
    }
    registrationFault_.reset();
    switch (*reading) {
    case HelperRegistrationState::notRegistered:
        publish(HelperStatus::notInstalled());
        return;
    case HelperRegistrationState::enabled:
        ping();
        return;
    case HelperRegistrationState::other:
        publish(HelperStatus::failed());
        return;
    }
}

// Example: two openings failing with the same description log once; a different description, or a
// good reading in between, logs again. The status is published every time, and a missing service
// manager counts as unsupported rather than failed.
void ClosedLidController::registrationUnreadable(const HelperRegistrationError& error) {
    const bool noServiceManager = error.kind == HelperRegistrationError::Kind::noServiceManager;
    // Every opening of the panel asks again: the same cause is said once, not at each opening.
    if (registrationFault_ != error.description) {
        registrationFault_ = error.description;
        deps_.logger->log(LogLevel::error, kLogCategory,
                          noServiceManager
                              ? line("Pas de systemd sur le bus : mode capot fermé indisponible (",
                                     error.description + ")")
                              : line("État du helper illisible : ", error.description));
    }
    publish(noServiceManager
                ? HelperStatus::unsupported(ClosedLidUnsupportedReason::noServiceManager)
                : HelperStatus::failed());
}

// Invalidating makes the old connection post its pending errors and its handler; resetting here,
// synchronously, means the next call builds a fresh connection.
void ClosedLidController::retry() {
    if (connection_) {
        connection_->invalidate();
    }
    connection_.reset();
    refreshStatus();
}

// Connection

void ClosedLidController::makeConnection() {
    // A null result leaves connection_ empty, so proxy returns null and callHelper drops its call.
    connection_ = deps_.connector->connect();
    if (!connection_) {
        return;
    }
    // The handler compares against the connection it was set on, held weakly, rather than clearing
    // whatever is current.
    std::weak_ptr<HelperConnection> made = connection_;
    connection_->setInvalidationHandler([weak = weak_from_this(), made] {
        auto self = weak.lock();
        // A retry may already have put a new connection in its place, which must stay.
        if (self && self->connection_ && self->connection_ == made.lock()) {
            self->connection_.reset();
        }
    });
}

// Reuses the current connection, making one on first need or after a drop.
std::shared_ptr<HelperConnection> ClosedLidController::proxy() {
    if (!connection_) {
        makeConnection();
    }
    return connection_;
}

// With no connection the call is dropped and neither handler runs. The error handler also receives
// the connection actually used, so fail can tell whether it is still the current one.
void ClosedLidController::callHelper(
    HelperMethod method, std::function<void(HelperReplyValue)> onReply,
    std::function<void(std::string, std::weak_ptr<HelperConnection>)> onError) {
    auto connection = proxy();
    if (!connection) {
        return;
    }
    std::weak_ptr<HelperConnection> used = connection;
    connection->call(method, std::move(onReply),
                     [onError = std::move(onError), used](std::string error) {
                         onError(std::move(error), used);
                     });
}

std::function<void(std::string, std::weak_ptr<HelperConnection>)> ClosedLidController::failStep() {
    return [weak = weak_from_this()](std::string error, std::weak_ptr<HelperConnection> failed) {
        if (auto self = weak.lock()) {
            self->fail(error, failed);
        }
    };
}

// Comparing ownership both ways tests identity without locking, so it still works when `failed`
// has expired. Example: retry replaced A with B, then A's late error arrives; `failed` owns A's
// control block, not B's, so B stays. isApplied_ is cleared and failed published in every case.
void ClosedLidController::fail(const std::string& error,
                               const std::weak_ptr<HelperConnection>& failed) {
    deps_.logger->log(LogLevel::error, kLogCategory, line("Helper injoignable : ", error));
    // An error of a connection already dropped, even one gone since, must not take its
    // successor with it.
    const bool isCurrent =
        connection_ && !failed.owner_before(connection_) && !connection_.owner_before(failed);
    if (isCurrent) {
        connection_.reset();
    }
    isApplied_ = false;
    publish(HelperStatus::failed());
}

// The reply is read as an int64 protocol version; the status is published only once it is
// compared.
void ClosedLidController::ping() {
    callHelper(
        HelperMethod::protocolVersion,
        [weak = weak_from_this()](HelperReplyValue value) {
            if (auto self = weak.lock()) {
                self->versionAnswered(std::get<std::int64_t>(value));
            }
        },
        failStep());
}

// A mismatch publishes failed, drops the connection and schedules one refresh after
// kVersionRecheckDelay; the step clears versionRecheck_ first so a later mismatch can schedule
// again.
void ClosedLidController::versionAnswered(std::int64_t version) {
    if (version == HelperSocket::protocolVersion) {
        publish(HelperStatus::ready());
        return;
    }
    publish(HelperStatus::failed());
    if (connection_) {
        connection_->invalidate();
    }
    connection_.reset();
    // Each refresh pings again and may land here again: one pending re-check is enough, or every
    // opening of the panel would start a chain of its own.
    if (versionRecheck_) {
        return;
    }
    versionRecheck_ =
        deps_.timer->wait(kVersionRecheckDelay, weakStep([](ClosedLidController& self) {
                              self.versionRecheck_.reset();
                              self.refreshStatus();
                          }));
}

// Sleep override

void ClosedLidController::reconcile(bool wanted) {
    if (wanted == wantsApplied_) {
        return;
    }
    wantsApplied_ = wanted;
    if (wanted) {
        apply();
    } else {
        restore();
    }
}

// isApplied_ is not set here; only a successful enableAnswered sets it.
void ClosedLidController::apply() {
    callHelper(
        HelperMethod::enableClosedLid,
        [weak = weak_from_this()](HelperReplyValue value) {
            if (auto self = weak.lock()) {
                self->enableAnswered(std::get<std::optional<std::string>>(value));
            }
        },
        failStep());
}

// A refusal publishes failed and leaves isApplied_ unchanged. On success, if the wish went away
// while the enable was in flight, restore runs now, which is why sendRestore skips anything not
// yet applied.
void ClosedLidController::enableAnswered(const std::optional<std::string>& refusal) {
    if (refusal) {
        deps_.logger->log(LogLevel::error, kLogCategory,
                          line("Activation refusée par le helper : ", *refusal));
        publish(HelperStatus::failed());
        return;
    }
    isApplied_ = true;
    publish(HelperStatus::ready());
    startHeartbeat();
    if (!wantsApplied_) {
        restore();
    }
}

// Cancelling an earlier wait keeps a single heartbeat chain when enable succeeds again, for
// instance after a heartbeat's re-apply.
void ClosedLidController::startHeartbeat() {
    if (heartbeatTask_) {
        heartbeatTask_->cancel();
    }
    heartbeatTask_ = deps_.timer->wait(HelperSocket::heartbeatInterval,
                                       weakStep([](ClosedLidController& self) { self.beat(); }));
}

// The next beat is scheduled right after sending, without waiting for the reply, so beats continue
// until restore or restoreBeforeQuit cancels them. A failed beat goes through fail, and the next
// beat's proxy makes a new connection.
void ClosedLidController::beat() {
    callHelper(
        HelperMethod::heartbeat,
        [weak = weak_from_this()](HelperReplyValue value) {
            auto self = weak.lock();
            // False while wanted: the helper restarted or its lease ran out, so apply again;
            // only the enable's answer tells the session.
            if (self && !std::get<bool>(value) && self->wantsApplied_) {
                self->isApplied_ = false;
                self->apply();
            }
        },
        failStep());
    heartbeatTask_ = deps_.timer->wait(HelperSocket::heartbeatInterval,
                                       weakStep([](ClosedLidController& self) { self.beat(); }));
}

// Heartbeats stop first so nothing re-applies during the wait. Example: holdRestore(30) at t=100
// sets 130; a restore at t=110 waits 20 s, one at t=140 is posted at once. The step clears
// restoreNotBefore_, so a hold covers one restore.
void ClosedLidController::restore() {
    if (heartbeatTask_) {
        heartbeatTask_->cancel();
    }
    heartbeatTask_.reset();
    const Seconds now = deps_.continuousNow();
    auto send = weakStep([](ClosedLidController& self) {
        self.restoreWait_.reset();
        self.restoreNotBefore_.reset();
        self.sendRestore();
    });
    if (restoreNotBefore_ && *restoreNotBefore_ > now) {
        restoreWait_ = deps_.timer->wait(*restoreNotBefore_ - now, std::move(send));
    } else {
        deps_.executor->post(std::move(send));
    }
}

void ClosedLidController::sendRestore() {
    // The requirement came back during the wait, or nothing was applied: an enable still on its
    // way restores on its own answer.
    if (wantsApplied_ || !isApplied_) {
        return;
    }
    // Refused or not, isApplied_ becomes false and the current status is published again so the
    // session learns the override is gone.
    callHelper(
        HelperMethod::restoreSleep,
        [weak = weak_from_this()](HelperReplyValue value) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            if (const auto& refusal = std::get<std::optional<std::string>>(value)) {
                self->deps_.logger->log(LogLevel::error, kLogCategory,
                                        line("Restauration refusée par le helper : ", *refusal));
            }
            self->isApplied_ = false;
            self->publish(self->status_);
        },
        failStep());
}

// Uses the clock that counts through sleep, like the timer, so a hold still expires on time across
// a suspend.
void ClosedLidController::holdRestore(Seconds duration) {
    restoreNotBefore_ = deps_.continuousNow() + duration;
}

// Power actions

void ClosedLidController::sleepNow() {
    if (!status_.isReady() || !proxy()) {
        sleepWithoutHelper();
        return;
    }
    auto fallBack = [weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->sleepWithoutHelper();
        }
    };
    callHelper(
        HelperMethod::sleepNow,
        [fallBack](HelperReplyValue value) {
            if (std::get<std::optional<std::string>>(value)) {
                fallBack();
            }
        },
        [fallBack](std::string, std::weak_ptr<HelperConnection>) { fallBack(); });
}

// Without a ready helper this reaches sleepNow, which sleeps directly. A call error goes through
// fail, dropping the connection and publishing failed, and then sleeps.
void ClosedLidController::shutDown() {
    if (!status_.isReady()) {
        sleepNow();
        return;
    }
    auto failed = failStep();
    callHelper(
        HelperMethod::shutDown,
        [weak = weak_from_this()](HelperReplyValue value) {
            if (auto self = weak.lock()) {
                self->shutDownAnswered(std::get<std::optional<std::string>>(value));
            }
        },
        [weak = weak_from_this(), failed](std::string error,
                                          std::weak_ptr<HelperConnection> connection) {
            failed(error, connection);
            // The session ended to let the machine rest: if it cannot power off, it sleeps.
            if (auto self = weak.lock()) {
                self->sleepWithoutHelper();
            }
        });
}

// An empty optional means the helper accepted, so there is nothing more to do.
void ClosedLidController::shutDownAnswered(const std::optional<std::string>& refusal) {
    if (!refusal) {
        return;
    }
    deps_.logger->log(LogLevel::error, kLogCategory,
                      line("Extinction refusée par le helper : ", *refusal));
    sleepWithoutHelper();
}

void ClosedLidController::sleepWithoutHelper() {
    deps_.sleeper->sleepSystem();
}

// Unlike every other call this blocks on the connection until the deadline, taken from the steady
// clock at entry. isApplied_ is cleared whether or not the helper answered in time.
void ClosedLidController::restoreBeforeQuit(Seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeout);
    if (!isApplied_) {
        return;
    }
    auto connection = proxy();
    if (!connection) {
        return;
    }
    if (heartbeatTask_) {
        heartbeatTask_->cancel();
    }
    wantsApplied_ = false;
    connection->callAndWait(HelperMethod::restoreSleep, deadline);
    isApplied_ = false;
}

} // namespace tarnel
