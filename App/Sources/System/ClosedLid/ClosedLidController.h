// The application's side of closed-lid mode: registers the helper with the service manager,
// decides the helper's status and hands it to the session with whether sleep is disabled through
// the helper, has the helper disable system sleep while the session wants it (kept alive by
// heartbeats, put back as soon as it is no longer wanted), and sleeps or shuts the machine down at
// the end of an agent session. One instance, confined to the main thread.
#pragma once

#include "Logging/LogCategories.h"
#include "Logging/Logger.h"
#include "Loop/Executor.h"
#include "Observation/ObservationLoop.h"
#include "System/ClosedLid/ClosedLidControlling.h"
#include "System/ClosedLid/ClosedLidPorts.h"
#include "Time/ContinuousTimer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

class ClosedLidController final : public ClosedLidControlling,
                                  public std::enable_shared_from_this<ClosedLidController> {
public:
    struct Dependencies {
        std::shared_ptr<ClosedLidSession> session;
        std::shared_ptr<HelperRegistration> registration;
        std::shared_ptr<LidPresence> lid;
        std::shared_ptr<SystemSleeper> sleeper;
        std::shared_ptr<HelperConnector> connector;
        // Must outlive the controller.
        Executor* executor = nullptr;
        ContinuousTimer* timer = nullptr;
        Logger* logger = nullptr;
        // Now on the clock that keeps counting while the machine sleeps, as the timer's waits do.
        std::function<Seconds()> continuousNow;
        // False for a build the helper would refuse: closed-lid mode is then unsupported.
        bool isInstalledBuild = false;
    };

    static constexpr std::string_view kLogCategory = log_category::closedLid;
    static constexpr Seconds kVersionRecheckDelay{65.0};

    // Decides the status (once the lid is known) and starts following the session's requirement.
    static std::shared_ptr<ClosedLidController> create(Dependencies dependencies);
    ~ClosedLidController() override;
    ClosedLidController(const ClosedLidController&) = delete;
    ClosedLidController& operator=(const ClosedLidController&) = delete;

    // Registers the helper; the administrator's password prompt is the approval.
    void install() override;
    void refreshStatus() override;
    // Drops the connection and refreshes.
    void retry() override;
    // Asks for the approval again when none is pending ("Ask Again").
    void openLoginItemsSettings() override;
    bool isHelperReady() const override { return status_.isReady(); }
    HelperStatus status() const { return status_; }

    void sleepNow() override;
    void shutDown() override;
    // Blocks at most `timeout` for the helper to put the sleep setting back; for quitting.
    void restoreBeforeQuit(Seconds timeout) override;
    // No restore is sent before now + `duration`.
    void holdRestore(Seconds duration) override;

private:
    explicit ClosedLidController(Dependencies dependencies);
    void start();

    void lidKnown(bool hasLid);
    void publish(HelperStatus status);
    void startRegistration();
    void registrationAnswered(std::optional<std::string> error);
    void decideFromRegistration(HelperRegistrationReading reading);
    void registrationUnreadable(const HelperRegistrationError& error);

    std::shared_ptr<HelperConnection> proxy();
    void makeConnection();
    // Runs `method` on the current connection; `onError` learns which connection failed.
    void callHelper(HelperMethod method, std::function<void(HelperReplyValue)> onReply,
                    std::function<void(std::string, std::weak_ptr<HelperConnection>)> onError);
    void fail(const std::string& error, const std::weak_ptr<HelperConnection>& failed);
    void ping();
    void versionAnswered(std::int64_t version);

    void reconcile(bool wanted);
    void apply();
    void enableAnswered(const std::optional<std::string>& refusal);
    void startHeartbeat();
    void beat();
    void restore();
    void sendRestore();
    void shutDownAnswered(const std::optional<std::string>& refusal);
    void sleepWithoutHelper();

    // The standard failure step of a call: `fail` on the connection that failed.
    std::function<void(std::string, std::weak_ptr<HelperConnection>)> failStep();
    template <typename Step>
    std::function<void()> weakStep(Step step);

    Dependencies deps_;
    std::optional<bool> hasLid_;
    bool refreshWaitsForLid_ = false;
    std::optional<ClosedLidUnsupportedReason> unsupportedReason_;
    std::shared_ptr<HelperConnection> connection_;
    std::unique_ptr<ObservationLoop> requirementLoop_;
    std::shared_ptr<ScheduledDeadline> heartbeatTask_;
    std::shared_ptr<ScheduledDeadline> versionRecheck_;
    std::shared_ptr<ScheduledDeadline> restoreWait_;
    // The last reason the registration could not be read, already logged.
    std::optional<std::string> registrationFault_;
    bool approvalPending_ = false;
    bool wantsApplied_ = false;
    bool isApplied_ = false;
    HelperStatus status_ = HelperStatus::notInstalled();
    std::optional<Seconds> restoreNotBefore_;
};

} // namespace tarnel
