/*
 * Carries each session event from the coordinator to the notifier and the heat alarm, and carries
 * notification button presses back to the model. create builds the handler behind a shared pointer
 * and then installs the callbacks. Every callback holds the model or the handler weakly, so a
 * press or event that arrives after either is gone does nothing. handle picks the branch for the
 * event's kind. Ends caused by overheating also hold the closed-lid restore briefly, and ends
 * caused by finished agents go to agentsFinished, which posts its own notification and schedules
 * the forced end action.
 */
#include "System/Notifications/SessionEventHandler.h"

#include "Texts/Notifications.h"

#include <utility>

namespace tarnel {

std::shared_ptr<SessionEventHandler> SessionEventHandler::create(
    std::shared_ptr<SessionNotifying> notifier, std::unique_ptr<HeatAlarm> alarm,
    std::weak_ptr<SessionEventModel> model, std::weak_ptr<ClosedLidRestoreHolding> closedLid) {
    // The constructor is private because installCallbacks calls weak_from_this, which is empty
    // until a shared pointer owns the object; calling it from the constructor would yield a handle
    // that never locks.
    std::shared_ptr<SessionEventHandler> handler{new SessionEventHandler(
        std::move(notifier), std::move(alarm), std::move(model), std::move(closedLid))};
    handler->installCallbacks();
    return handler;
}

SessionEventHandler::SessionEventHandler(std::shared_ptr<SessionNotifying> notifier,
                                         std::unique_ptr<HeatAlarm> alarm,
                                         std::weak_ptr<SessionEventModel> model,
                                         std::weak_ptr<ClosedLidRestoreHolding> closedLid)
    : notifier_(std::move(notifier)), alarm_(std::move(alarm)), model_(std::move(model)),
      closedLid_(std::move(closedLid)) {}

void SessionEventHandler::installCallbacks() {
    notifier_->setOnExtend([model = model_] {
        if (auto target = model.lock()) {
            target->extend();
        }
    });
    notifier_->setOnCancelForcedAction([model = model_] {
        if (auto target = model.lock()) {
            target->forcedEndAction().cancel();
        }
    });
    // With no model at install time, only the two button callbacks exist: no event callback is
    // set, so this handler never receives a session event.
    auto model = model_.lock();
    if (!model) {
        return;
    }
    // Whoever cancels the countdown, the notification offering to cancel it goes too.
    model->forcedEndAction().setOnCancel(
        [notifier = notifier_] { notifier->clearAgentsFinished(); });
    // The coordinator keeps only a weak handle, so storing this callback does not keep the handler
    // alive.
    model->coordinator().setOnEvent([weak = weak_from_this()](const SessionEvent& event) {
        if (auto handler = weak.lock()) {
            handler->handle(event);
        }
    });
}

void SessionEventHandler::handle(const SessionEvent& event) {
    const auto model = model_.lock();
    // When the model is gone the alarm is assumed on, so an overheating warning or end still
    // sounds.
    const bool playsHeatAlarm = model ? model->playsHeatAlarm() : true;
    if (event.as<SessionEvent::Started>()) {
        started();
    } else if (event.as<SessionEvent::Extended>()) {
        // An extension moves the planned end, so the "5 minutes left" notice no longer holds and
        // is withdrawn.
        notifier_->clearEndingSoon();
    } else if (const auto* endingSoon = event.as<SessionEvent::EndingSoon>()) {
        notifier_->postEndingSoon(endingSoon->endsAt);
    } else if (event.as<SessionEvent::OverheatingWarning>()) {
        notifier_->postHeatWarning();
        if (playsHeatAlarm) {
            alarm_->play();
        }
    } else if (const auto* ended = event.as<SessionEvent::Ended>()) {
        // `this->` is needed because the local pointer named `ended` hides the member function of
        // the same name.
        this->ended(ended->end, playsHeatAlarm);
    }
}

void SessionEventHandler::started() {
    notifier_->requestAuthorizationIfNeeded();
    // A countdown left from the previous session ends with the new session's start.
    if (auto model = model_.lock()) {
        model->forcedEndAction().cancel();
    }
}

void SessionEventHandler::ended(const SessionEnd& end, bool playsHeatAlarm) {
    // Both the closed-lid hold and the alarm depend on playsHeatAlarm; with the alarm off, an
    // overheating end only posts or clears its notification below.
    if (end.reason.kind() == EndReason::Kind::overheating && playsHeatAlarm) {
        // The closed-lid controller re-applies in work posted after this callback, so the hold
        // is in place before it would restore the sleep setting.
        if (auto closedLid = closedLid_.lock()) {
            closedLid->holdRestore(kOverheatingRestoreHold);
        }
        alarm_->play();
    }
    // If the model is gone, an agents-finished end falls through and is treated like any other end
    // reason.
    if (end.reason.kind() == EndReason::Kind::agentsFinished) {
        if (auto model = model_.lock()) {
            agentsFinished(*model);
            return;
        }
    }
    // Reasons that post nothing still withdraw the ending-soon notice, so it does not outlive the
    // session.
    if (end.reason.notifies()) {
        notifier_->postEnded(end);
    } else {
        notifier_->clearEndingSoon();
    }
}

void SessionEventHandler::agentsFinished(SessionEventModel& model) {
    // Skipping the forced action this session means letSleep. Only the other actions set
    // isCancellable below, so only they get a Cancel button for their countdown.
    const auto action = model.skipsForcedActionThisSession()
                            ? AgentEndAction::letSleep
                            : model.coordinator().settings().agents.endAction;
    notifier_->postAgentsFinished(model.agentsFinishedTitle(),
                                  std::string{texts::notificationBody(action)},
                                  action != AgentEndAction::letSleep);
    model.forcedEndAction().schedule(action, model.coordinator().now());
}

} // namespace tarnel
