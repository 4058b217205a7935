/*
 * Turns session facts into desktop notifications and turns the user's button presses back into
 * callbacks. Every notification goes through post, which builds one request with the fixed
 * identifier of its kind, the buttons of its category and its sound flag. The clear methods
 * withdraw a delivered notification by that same identifier. The centre's answers reach didReceive
 * through the callback set in the constructor, and didReceive maps action identifiers to the three
 * stored callbacks. Any of those callbacks may be unset, and a press then does nothing.
 */
#include "System/Notifications/SessionNotifier.h"

#include "Texts/Common.h"
#include "Texts/Notifications.h"
#include "Texts/Panel.h"

#include <utility>
#include <vector>

namespace tarnel {

namespace {

// Each category stands for the buttons that its notifications carry.
std::vector<NotificationAction> actionsOf(std::optional<std::string_view> category) {
    // An empty optional compares unequal to every category, so a post without a category gets no
    // buttons.
    if (category == SessionNotifier::kEndingSoonCategory) {
        return {{std::string{SessionNotifier::kExtendAction}, std::string{texts::kExtend}}};
    }
    if (category == SessionNotifier::kForcedActionCategory) {
        return {{std::string{SessionNotifier::kCancelForcedAction}, std::string{texts::kCancel}}};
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
    // The flag is set before asking, so whatever the centre does, permission is requested at most
    // once for each notifier.
    hasRequestedAuthorization_ = true;
    center_->requestAuthorization();
}

void SessionNotifier::postEndingSoon(Date endsAt) {
    // The planned end is written through the injected formatter, so the body follows the user's
    // time format rather than a fixed one.
    post(kEndingSoonIdentifier, std::string{texts::kEndingSoonTitle},
         texts::endingSoonBody(shortTime_(endsAt)), kEndingSoonCategory, true);
}

void SessionNotifier::postHeatWarning() {
    post(kHeatWarningIdentifier, std::string{texts::kRunningHotTitle},
         std::string{texts::kRunningHotDetail}, std::nullopt, true);
}

void SessionNotifier::postEnded(const SessionEnd& end) {
    // An ended session makes the ending-soon warning stale, so it is removed before the end is
    // posted.
    clearEndingSoon();
    post(kEndedIdentifier, texts::notificationTitle(end.reason),
         std::string{texts::notificationBody(end.reason)}, std::nullopt, true);
}

void SessionNotifier::postAgentsFinished(std::string title, std::string body, bool isCancellable) {
    clearEndingSoon();
    // Without a countdown to stop, the notification gets no category and therefore no Cancel
    // button.
    const auto category =
        isCancellable ? std::optional<std::string_view>{kForcedActionCategory} : std::nullopt;
    post(kAgentsFinishedIdentifier, std::move(title), std::move(body), category, true);
}

void SessionNotifier::postUpdateAvailable(std::string version) {
    // The update notice requests permission itself instead of relying on a session start to have
    // done so. It is the only post that plays no sound.
    requestAuthorizationIfNeeded();
    post(kUpdateAvailableIdentifier, texts::updateAvailableTitle(appName_, version),
         std::string{texts::kUpdateAvailableBody}, std::nullopt, false);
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
    // Button actions are matched first. A click counts only on the update notification, and clicks
    // on any other notification are ignored.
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
