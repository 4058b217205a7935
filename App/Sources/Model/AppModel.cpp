/*
 * Implements the model's operations over the coordinator and the preferences store. Each setter
 * saves to the store first and updates its observable only when the save succeeds. Derived values
 * read the running session's options when a session runs and the stored preferences otherwise. A
 * start either goes straight to the coordinator or, in agent mode, first builds an end condition;
 * stop, extend and the closed-lid switch go to the coordinator.
 */
#include "Model/AppModel.h"

#include "Texts/Notifications.h"

#include <utility>

namespace tarnel {

// `continuousTimer_` and `store_` are initialised in declaration order: `forcedEndAction_` is
// built from the member `continuousTimer_`, which is declared before it, and the preferences and
// switches are read from `store` before `store_`, which is declared last, takes it.
AppModel::AppModel(std::shared_ptr<SessionCoordinator> coordinator,
                   std::shared_ptr<AgentTracker> agents,
                   std::shared_ptr<AgentIntegration> agentIntegration,
                   std::shared_ptr<LoginItem> loginItem, std::shared_ptr<AppUpdates> updates,
                   std::shared_ptr<WallClock> clock, PreferencesStore store,
                   std::shared_ptr<ContinuousTimer> continuousTimer)
    : coordinator_(std::move(coordinator)), agents_(std::move(agents)),
      agentIntegration_(std::move(agentIntegration)), continuousTimer_(std::move(continuousTimer)),
      forcedEndAction_(std::make_unique<ForcedEndAction>(*continuousTimer_)),
      preferences_(store.load()), playsHeatAlarm_(store.playsHeatAlarm()),
      showsRemainingTimeInMenuBar_(store.showsRemainingTimeInMenuBar()),
      loginItem_(std::move(loginItem)), updates_(std::move(updates)), clock_(std::move(clock)),
      store_(std::move(store)) {}

AppModel::~AppModel() = default;

void AppModel::setPreferences(SessionPreferences preferences) {
    if (store_.save(preferences)) {
        preferences_.set(std::move(preferences));
    }
}

// Works on a copy, so the change reaches the observable, with its notification, only after the
// copy is stored.
void AppModel::modifyPreferences(const std::function<void(SessionPreferences&)>& change) {
    auto changed = preferences_.peek();
    change(changed);
    if (store_.save(changed)) {
        preferences_.modify(
            [&changed](SessionPreferences& stored) { stored = std::move(changed); });
    }
}

void AppModel::setPlaysHeatAlarm(bool on) {
    if (store_.savePlaysHeatAlarm(on)) {
        playsHeatAlarm_.set(on);
    }
}

void AppModel::setShowsRemainingTimeInMenuBar(bool on) {
    if (store_.saveShowsRemainingTimeInMenuBar(on)) {
        showsRemainingTimeInMenuBar_.set(on);
    }
}

std::optional<StartRefusal> AppModel::startRefusal() const {
    return coordinator_->refusal(preferences().options);
}

ClosedLidStatus AppModel::closedLidStatus() const {
    return coordinator_->closedLidStatus(preferences().options.closedLid);
}

// The running session's options win; for example, with the preference off and a session started
// with closed lid on, this returns true.
bool AppModel::isClosedLidOn() const {
    const auto* running = session();
    return running != nullptr ? running->options.closedLid : preferences().options.closedLid;
}

bool AppModel::keepsDisplayAwake() const {
    const auto* running = session();
    return running != nullptr ? running->options.keepsDisplayAwake
                              : preferences().options.keepsDisplayAwake;
}

bool AppModel::isRunningHot() const {
    if (!isActive()) {
        return false;
    }
    // Only serious and critical thermal levels count as hot.
    const auto thermal = coordinator_->conditions().thermal;
    const bool hot = thermal == ThermalLevel::serious || thermal == ThermalLevel::critical;
    // With closed-lid mode engaged, heat ends the session instead of warning about it.
    return hot && !coordinator_->requirements().disablesSystemSleep;
}

std::optional<SessionEnd> AppModel::visibleGuardrailEnd() const {
    const auto lastEnd = coordinator_->state().lastEnd();
    // Nothing is shown when there is no last end, when it is not a guardrail end, or when it
    // equals the dismissed one.
    if (!lastEnd || !lastEnd->reason.isGuardrail() || lastEnd == dismissedEnd_.get()) {
        return std::nullopt;
    }
    return lastEnd;
}

AgentEndAction AppModel::endActionForCurrentSession() const {
    // Once the user skips, the session lets the machine sleep whatever the settings say.
    if (skipsForcedActionThisSession()) {
        return AgentEndAction::letSleep;
    }
    return coordinator_->settings().agents.endAction;
}

std::string AppModel::agentsFinishedTitle() const {
    const auto& finished = agents_->lastFinished();
    // With nothing finished, the title is made without an agent or a folder.
    if (!finished) {
        return texts::agentsFinishedTitle(std::nullopt, std::nullopt);
    }
    const auto folder = finished->folderName();
    return texts::agentsFinishedTitle(displayName(finished->agent),
                                      folder ? std::optional<std::string_view>{*folder}
                                             : std::nullopt);
}

void AppModel::toggleSession() {
    if (coordinator_->state().isActive()) {
        stop();
        return;
    }
    start();
    // The session is still inactive when the coordinator refused or no agent was connected, and
    // the panel then shows the user why.
    if (!coordinator_->state().isActive() && showPanel_) {
        showPanel_();
    }
}

void AppModel::start() {
    const auto& current = preferences_.peek();
    const auto plan = current.plan(coordinator_->settings().agentSafetyCap);
    // Reset before any start, even a refused one, so a new attempt never carries over the last
    // session's skip or a pending forced action.
    skipsForcedActionThisSession_.set(false);
    forcedEndAction_->cancel();
    if (current.mode != SessionMode::agent) {
        // A non-agent session has no agent condition.
        agentCondition_.set(nullptr);
        // A refusal stays visible through `startRefusal()`.
        (void)coordinator_->start(plan, current.options);
        return;
    }
    startAgentSession(plan);
}

void AppModel::startAgentSession(const SessionPlan& plan) {
    // Without a connected agent, nothing starts and no condition is set.
    if (!agentIntegration_->hasConnectedAgent()) {
        return;
    }
    auto condition =
        std::make_shared<AgentEndCondition>(agents_, coordinator_->settings().agents, *clock_);
    // The condition is published before the start, so it stays even if the coordinator refuses.
    agentCondition_.set(condition);
    (void)coordinator_->start(plan, preferences_.peek().options, std::move(condition));
}

void AppModel::stop() {
    coordinator_->stop(EndReason::stoppedByUser());
}

void AppModel::extend() {
    coordinator_->extend();
}

void AppModel::setKeepsDisplayAwake(bool on) {
    modifyPreferences(
        [on](SessionPreferences& preferences) { preferences.options.keepsDisplayAwake = on; });
    coordinator_->setKeepsDisplayAwake(on);
}

void AppModel::setClosedLid(bool on) {
    // Cleared first, so a successful switch also removes an old refusal.
    closedLidToggleRefusal_.set(std::nullopt);
    if (coordinator_->state().isActive()) {
        // Only a running session is switched through the coordinator; when idle, the preference
        // alone changes.
        if (auto switched = coordinator_->setClosedLid(on); !switched) {
            closedLidToggleRefusal_.set(switched.error());
            return;
        }
    }
    modifyPreferences(
        [on](SessionPreferences& preferences) { preferences.options.closedLid = on; });
}

void AppModel::updateSettings(SessionSettings settings) {
    if (store_.saveSettings(settings)) {
        coordinator_->setSettings(std::move(settings));
    }
}

void AppModel::setAgentEndAction(AgentEndAction action) {
    // Copies the current settings, changes one field and saves them through `updateSettings`.
    auto settings = coordinator_->settings();
    settings.agents.endAction = action;
    updateSettings(std::move(settings));
}

void AppModel::openSettings(std::optional<SettingsTab> tab) {
    if (showSettings_) {
        showSettings_(tab);
    }
}

void AppModel::dismissEndBanner() {
    // Stores the end that is visible now; a later guardrail end that differs shows the banner
    // again.
    dismissedEnd_.set(visibleGuardrailEnd());
}

void AppModel::keepAwakeAfterAgents() {
    // Does nothing when no agent-mode session has run.
    if (const auto& condition = agentCondition_.peek()) {
        condition->keepAwake();
    }
}

void AppModel::skipForcedActionThisSession() {
    skipsForcedActionThisSession_.set(true);
}

void AppModel::finishOnboarding() {
    // Not stored, the first-run window comes again at the next start: the store has said why.
    (void)store_.saveDidFinishOnboarding();
}

} // namespace tarnel
