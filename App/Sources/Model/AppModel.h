// The central model that every view and controller of the application receives: it owns the
// session coordinator and the long-lived services, keeps the user's preferences and switches
// (persisted through the preferences store), derives what the panel, the status item and the
// windows show, and offers the operations they, the global shortcut and the notifications call.
// Observable: reads of its observed values are tracked and writes notify. Main thread only.
#pragma once

#include "Agents/AgentEndAction.h"
#include "Agents/AgentIntegration.h"
#include "Agents/AgentTracker.h"
#include "Agents/ForcedEndAction.h"
#include "EndConditions/AgentEndCondition.h"
#include "Energy/PowerSourceMonitoring.h"
#include "Energy/ThermalMonitoring.h"
#include "General/Login/LoginItem.h"
#include "General/Updates/AppUpdates.h"
#include "Logging/Logger.h"
#include "Model/Defaults/PreferencesStore.h"
#include "Model/SettingsTab.h"
#include "Observation/Observable.h"
#include "Scheduling/Calendar.h"
#include "Session/SessionCoordinator.h"
#include "System/ClosedLid/ClosedLidControlling.h"
#include "Time/ContinuousTimer.h"
#include "Time/WallClock.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarnel {

class AppModel final {
public:
    // Makes the forced end action on `continuousTimer` and reads the preferences and the two
    // switches from the store.
    AppModel(std::shared_ptr<SessionCoordinator> coordinator, std::shared_ptr<AgentTracker> agents,
             std::shared_ptr<AgentIntegration> agentIntegration,
             std::shared_ptr<LoginItem> loginItem, std::shared_ptr<AppUpdates> updates,
             std::shared_ptr<WallClock> clock, PreferencesStore store,
             std::shared_ptr<ContinuousTimer> continuousTimer);
    ~AppModel();
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    // Constant collaborators.
    SessionCoordinator& coordinator() const { return *coordinator_; }
    // For the collaborators that hold the coordinator themselves (the closed-lid controller).
    const std::shared_ptr<SessionCoordinator>& sharedCoordinator() const { return coordinator_; }
    AgentTracker& agents() const { return *agents_; }
    const std::shared_ptr<AgentTracker>& agentTracker() const { return agents_; }
    AgentIntegration& agentIntegration() const { return *agentIntegration_; }
    ForcedEndAction& forcedEndAction() const { return *forcedEndAction_; }
    LoginItem& loginItem() const { return *loginItem_; }
    AppUpdates& updates() const { return *updates_; }
    const WallClock& clock() const { return *clock_; }
    PreferencesStore& store() { return store_; }

    // Observed values.
    // The end condition of the current or last agent-mode session.
    const std::shared_ptr<AgentEndCondition>& agentCondition() const {
        return agentCondition_.get();
    }
    bool skipsForcedActionThisSession() const { return skipsForcedActionThisSession_.get(); }
    SettingsTab settingsTab() const { return settingsTab_.get(); }
    void setSettingsTab(SettingsTab tab) { settingsTab_.set(tab); }
    // Persisted at every write, also an unchanged one. The values and switches below show what is
    // stored: a write that cannot be stored changes nothing (the store has logged why).
    const SessionPreferences& preferences() const { return preferences_.get(); }
    void setPreferences(SessionPreferences preferences);
    // An in-place change of a part of the preferences: always notifies, persisted the same way.
    void modifyPreferences(const std::function<void(SessionPreferences&)>& change);
    bool playsHeatAlarm() const { return playsHeatAlarm_.get(); }
    void setPlaysHeatAlarm(bool on);
    bool showsRemainingTimeInMenuBar() const { return showsRemainingTimeInMenuBar_.get(); }
    void setShowsRemainingTimeInMenuBar(bool on);
    // Why the last closed-lid switch during a session was refused; the panel shows and clears it.
    const std::optional<StartRefusal>& closedLidToggleRefusal() const {
        return closedLidToggleRefusal_.get();
    }
    void clearClosedLidToggleRefusal() { closedLidToggleRefusal_.set(std::nullopt); }

    // Set once by the start-up wiring; absent until then.
    ClosedLidControlling* closedLidController() const { return closedLidController_.get(); }
    void setClosedLidController(std::shared_ptr<ClosedLidControlling> controller) {
        closedLidController_ = std::move(controller);
    }
    // Hides the panel and shows the settings window on the tab (the remembered one when absent).
    void setShowSettings(std::function<void(std::optional<SettingsTab>)> callback) {
        showSettings_ = std::move(callback);
    }
    // Shows the panel under the status item unless it is visible.
    void setShowPanel(std::function<void()> callback) { showPanel_ = std::move(callback); }

    // Derived values.
    bool didFinishOnboarding() const { return store_.didFinishOnboarding(); }
    Date now() const { return clock_->now(); }
    const ActiveSession* session() const { return coordinator_->state().activeSession(); }
    bool isActive() const { return coordinator_->state().isActive(); }
    const Calendar& calendar() const { return coordinator_->machine().calendar(); }
    // Why a start now would be refused.
    std::optional<StartRefusal> startRefusal() const;
    ClosedLidStatus closedLidStatus() const;
    bool isClosedLidOn() const;
    bool keepsDisplayAwake() const;
    bool isRunningHot() const;
    std::optional<SessionEnd> visibleGuardrailEnd() const;
    AgentEndAction endActionForCurrentSession() const;
    std::string agentsFinishedTitle() const;

    // Operations.
    // The global shortcut's action: stops a running session, else starts one and shows the panel
    // when nothing started, so that the user sees why.
    void toggleSession();
    // A refused start is dropped: the refusal stays visible through `startRefusal()`.
    void start();
    void stop();
    void extend();
    void setKeepsDisplayAwake(bool on);
    // During a session a refused switch lands in `closedLidToggleRefusal()` and leaves the
    // preference as it was.
    void setClosedLid(bool on);
    // The settings are stored, then the coordinator re-evaluates at once; settings that cannot be
    // stored change nothing.
    void updateSettings(SessionSettings settings);
    void setAgentEndAction(AgentEndAction action);
    void openSettings(std::optional<SettingsTab> tab);
    // Hides the guardrail banner until a different guardrail end happens.
    void dismissEndBanner();
    void keepAwakeAfterAgents();
    void skipForcedActionThisSession();
    void finishOnboarding();

private:
    void startAgentSession(const SessionPlan& plan);

    std::shared_ptr<SessionCoordinator> coordinator_;
    std::shared_ptr<AgentTracker> agents_;
    std::shared_ptr<AgentIntegration> agentIntegration_;
    std::shared_ptr<ContinuousTimer> continuousTimer_;
    std::unique_ptr<ForcedEndAction> forcedEndAction_;
    Observable<std::shared_ptr<AgentEndCondition>> agentCondition_;
    Observable<bool> skipsForcedActionThisSession_{false};
    Observable<SettingsTab> settingsTab_{SettingsTab::agent};
    Observable<SessionPreferences> preferences_;
    Observable<bool> playsHeatAlarm_;
    Observable<bool> showsRemainingTimeInMenuBar_;
    std::shared_ptr<LoginItem> loginItem_;
    std::shared_ptr<AppUpdates> updates_;
    Observable<std::optional<StartRefusal>> closedLidToggleRefusal_;
    Observable<std::optional<SessionEnd>> dismissedEnd_;
    std::shared_ptr<ClosedLidControlling> closedLidController_;
    std::function<void(std::optional<SettingsTab>)> showSettings_;
    std::function<void()> showPanel_;
    std::shared_ptr<WallClock> clock_;
    PreferencesStore store_;
};

} // namespace tarnel
