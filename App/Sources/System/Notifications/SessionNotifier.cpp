#include "System/Notifications/SessionNotifier.h"

#include "System/Notifications/NotificationTexts.h"

#include <utility>
#include <vector>

namespace tarnel {

namespace {

// Each category stands for the buttons that its notifications carry.
std::vector<NotificationAction> actionsOf(std::optional<std::string_view> category) {
    if (category == SessionNotifier::kEndingSoonCategory) {
        return {{std::string{SessionNotifier::kExtendAction},
                 std::string{notificationText::kExtendActionTitle}}};
    }
    if (category == SessionNotifier::kForcedActionCategory) {
        return {{std::string{SessionNotifier::kCancelForcedAction},
                 std::string{notificationText::kCancelActionTitle}}};
    }
    return {};
}

void runIfSet(const std::function<void()>& callback) {
    if (callback) {
        callback();
    }
}

} // namespace

// The centre lives and dies with the notifier, so its answers never reach a notifier that is gone.
SessionNotifier::SessionNotifier(std::unique_ptr<NotificationCenter> center,
                                 TimeFormatter shortTime, std::string appName)
    : center_(std::move(center)), shortTime_(std::move(shortTime)), appName_(std::move(appName)) {
    center_->setOnResponse(
        [this](std::string_view request, std::string_view action) { didReceive(request, action); });
}

void SessionNotifier::requestAuthorizationIfNeeded() {
    if (hasRequestedAuthorization_) {
        return;
    }
    hasRequestedAuthorization_ = true;
    center_->requestAuthorization();
}

void SessionNotifier::postEndingSoon(Date endsAt) {
    post(kEndingSoonIdentifier, std::string{notificationText::kEndingSoonTitle},
         notificationText::endingSoonBody(shortTime_(endsAt)), kEndingSoonCategory, true);
}

void SessionNotifier::postHeatWarning() {
    post(kHeatWarningIdentifier, std::string{notificationText::kHeatWarningTitle},
         std::string{notificationText::kHeatWarningBody}, std::nullopt, true);
}

void SessionNotifier::postEnded(const SessionEnd& end) {
    clearEndingSoon();
    post(kEndedIdentifier, notificationText::endedTitle(end.reason),
         std::string{notificationText::endedBody(end.reason)}, std::nullopt, true);
}

void SessionNotifier::postAgentsFinished(std::string title, std::string body, bool isCancellable) {
    clearEndingSoon();
    const auto category =
        isCancellable ? std::optional<std::string_view>{kForcedActionCategory} : std::nullopt;
    post(kAgentsFinishedIdentifier, std::move(title), std::move(body), category, true);
}

void SessionNotifier::postUpdateAvailable(std::string version) {
    requestAuthorizationIfNeeded();
    post(kUpdateAvailableIdentifier, notificationText::updateAvailableTitle(appName_, version),
         std::string{notificationText::kUpdateAvailableBody}, std::nullopt, false);
}

void SessionNotifier::clearEndingSoon() {
    center_->removeDelivered(kEndingSoonIdentifier);
}

void SessionNotifier::clearAgentsFinished() {
    center_->removeDelivered(kAgentsFinishedIdentifier);
}

void SessionNotifier::clearUpdateAvailable() {
    center_->removeDelivered(kUpdateAvailableIdentifier);
}

void SessionNotifier::post(std::string_view identifier, std::string title, std::string body,
                           std::optional<std::string_view> category, bool playsSound) {
    NotificationRequest request;
    request.identifier = std::string{identifier};
    request.title = std::move(title);
    request.body = std::move(body);
    request.actions = actionsOf(category);
    // Only the update notification does something when clicked; elsewhere a click just dismisses.
    request.reportsClick = identifier == kUpdateAvailableIdentifier;
    request.playsSound = playsSound;
    center_->add(std::move(request));
}

void SessionNotifier::didReceive(std::string_view requestIdentifier,
                                 std::string_view actionIdentifier) {
    if (actionIdentifier == kExtendAction) {
        runIfSet(onExtend_);
    } else if (actionIdentifier == kCancelForcedAction) {
        runIfSet(onCancelForcedAction_);
    } else if (actionIdentifier == NotificationCenter::kClickAction &&
               requestIdentifier == kUpdateAvailableIdentifier) {
        runIfSet(onOpenUpdate_);
    }
}

} // namespace tarnel
