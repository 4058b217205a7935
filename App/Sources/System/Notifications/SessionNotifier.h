// What the user is told about a session: the ending-soon, heat, ended, agents-finished and
// update notifications, withdrawn when they no longer apply, and the user's answers to their
// buttons turned into three callbacks. Decides nothing about sessions. Main thread only.
#pragma once

#include "Session/EndReason.h"
#include "System/Notifications/NotificationCenter.h"
#include "Time/Date.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// The notifier as its users see it, so that they can be tested with a fake.
class SessionNotifying {
public:
    virtual ~SessionNotifying() = default;

    // Asks once per run; later calls do nothing.
    virtual void requestAuthorizationIfNeeded() = 0;
    virtual void postEndingSoon(Date endsAt) = 0;
    virtual void postHeatWarning() = 0;
    virtual void postEnded(const SessionEnd& end) = 0;
    virtual void postAgentsFinished(std::string title, std::string body, bool isCancellable) = 0;
    virtual void postUpdateAvailable(std::string version) = 0;
    virtual void clearEndingSoon() = 0;
    virtual void clearAgentsFinished() = 0;
    virtual void clearUpdateAvailable() = 0;

    // The "+15 min" button.
    virtual void setOnExtend(std::function<void()> callback) = 0;
    // The "Cancel" button of the agents-finished notification.
    virtual void setOnCancelForcedAction(std::function<void()> callback) = 0;
    // A click on the update notification.
    virtual void setOnOpenUpdate(std::function<void()> callback) = 0;
};

class SessionNotifier final : public SessionNotifying {
public:
    // Writes a date as a time of day in the user's short time format.
    using TimeFormatter = std::function<std::string(Date)>;

    static constexpr std::string_view kEndingSoonIdentifier = "session.endingSoon";
    static constexpr std::string_view kHeatWarningIdentifier = "session.heatWarning";
    static constexpr std::string_view kEndedIdentifier = "session.ended";
    static constexpr std::string_view kAgentsFinishedIdentifier = "agents.finished";
    static constexpr std::string_view kUpdateAvailableIdentifier = "updates.available";
    static constexpr std::string_view kEndingSoonCategory = "session.endingSoon.category";
    static constexpr std::string_view kForcedActionCategory = "agents.forcedAction.category";
    static constexpr std::string_view kExtendAction = "session.extend";
    static constexpr std::string_view kCancelForcedAction = "agents.cancelForcedAction";

    // The notifier becomes the centre's only answer receiver. No permission is asked here.
    SessionNotifier(std::unique_ptr<NotificationCenter> center, TimeFormatter shortTime,
                    std::string appName);
    SessionNotifier(const SessionNotifier&) = delete;
    SessionNotifier& operator=(const SessionNotifier&) = delete;

    bool hasRequestedAuthorization() const { return hasRequestedAuthorization_; }

    void requestAuthorizationIfNeeded() override;
    void postEndingSoon(Date endsAt) override;
    void postHeatWarning() override;
    void postEnded(const SessionEnd& end) override;
    void postAgentsFinished(std::string title, std::string body, bool isCancellable) override;
    void postUpdateAvailable(std::string version) override;
    void clearEndingSoon() override;
    void clearAgentsFinished() override;
    void clearUpdateAvailable() override;

    void setOnExtend(std::function<void()> callback) override { onExtend_ = std::move(callback); }
    void setOnCancelForcedAction(std::function<void()> callback) override {
        onCancelForcedAction_ = std::move(callback);
    }
    void setOnOpenUpdate(std::function<void()> callback) override {
        onOpenUpdate_ = std::move(callback);
    }

private:
    void post(std::string_view identifier, std::string title, std::string body,
              std::optional<std::string_view> category, bool playsSound);
    void didReceive(std::string_view requestIdentifier, std::string_view actionIdentifier);

    std::unique_ptr<NotificationCenter> center_;
    TimeFormatter shortTime_;
    std::string appName_;
    bool hasRequestedAuthorization_ = false;
    std::function<void()> onExtend_;
    std::function<void()> onCancelForcedAction_;
    std::function<void()> onOpenUpdate_;
};

} // namespace tarnel
