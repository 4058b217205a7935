/*
 * Turns the application's model into the inputs of the panel's seven view models and wires their
 * presses back to it. Each free function below reads one view's whole input from the model in one
 * call, so a view model that calls it again always sees the model's current state. The constructor
 * makes each adapter as a QObject child of this, which Qt deletes along with it, and gives each a
 * reader lambda and action lambdas holding a raw pointer to the model, which must therefore
 * outlive this object. All the adapters share `format_`, which formats through the owned
 * `shortTime_`.
 */
#include "Panel/PanelModels.h"

#include "Model/AppModel.h"
#include "Panel/Adapters/QLocaleShortTime.h"
#include "Panel/Views/ShortTimeFormatting.h"

#include <initializer_list>
#include <utility>

namespace tarnel {

namespace {

// The session is copied out, so the view keeps a value that later changes to the model do not
// reach; no session gives `nullopt`.
std::optional<ActiveSession> sessionOf(const AppModel& model) {
    const ActiveSession* session = model.session();
    return session ? std::optional<ActiveSession>(*session) : std::nullopt;
}

AgentConnections connectionsOf(const AppModel& model) {
    return model.agentIntegration().connections();
}

PanelInput panelInput(const AppModel& model) {
    return PanelInput{
        .isActive = model.isActive(),
        .mode = model.preferences().mode,
        .startRefusal = model.startRefusal(),
        .connections = connectionsOf(model),
        .activeGuardrails = model.coordinator().activeGuardrails(),
        .session = sessionOf(model),
        .lastEnd = model.coordinator().state().lastEnd(),
        .now = model.now(),
    };
}

IdleContentInput idleInput(const AppModel& model) {
    return IdleContentInput{
        .forcedPending = model.forcedEndAction().pending(),
        .visibleGuardrailEnd = model.visibleGuardrailEnd(),
        .mode = model.preferences().mode,
        .now = model.now(),
    };
}

ActiveContentInput activeInput(const AppModel& model) {
    return ActiveContentInput{
        .session = sessionOf(model),
        .canExtend = model.coordinator().canExtend(),
        .isRunningHot = model.isRunningHot(),
    };
}

// The closed-lid helper is reported only when the model has a closed-lid controller; without one
// it stays `nullopt` even if the coordinator's conditions hold a helper.
AgentIdleInput agentIdleInput(const AppModel& model) {
    AgentIdleInput input{
        .connections = connectionsOf(model),
        .sessions = model.agents().sessions(),
        .endAction = model.coordinator().settings().agents.endAction,
        .closedLidHelper = std::nullopt,
    };
    if (model.closedLidController() != nullptr) {
        input.closedLidHelper = model.coordinator().conditions().helper;
    }
    return input;
}

AgentActiveInput agentActiveInput(const AppModel& model) {
    const auto& condition = model.agentCondition();
    return AgentActiveInput{
        .sessions = model.agents().sessions(),
        .phase = condition ? std::optional(condition->phase()) : std::nullopt,
        .endActionForCurrentSession = model.endActionForCurrentSession(),
        .now = model.now(),
    };
}

OptionsGroupInput optionsInput(const AppModel& model) {
    return OptionsGroupInput{
        .closedLid =
            ClosedLidCardInput{
                .status = model.closedLidStatus(),
                .isClosedLidOn = model.isClosedLidOn(),
                .toggleRefusal = model.closedLidToggleRefusal(),
                .checklist = model.coordinator().closedLidChecklist(),
            },
        .keepsDisplayAwake = model.keepsDisplayAwake(),
    };
}

// Without a closed-lid controller a press does nothing, matching `agentIdleInput`, which then
// shows no helper.
void pressClosedLidButton(AppModel& model, ClosedLidButtonAction action) {
    ClosedLidControlling* controller = model.closedLidController();
    if (controller == nullptr) {
        return;
    }
    switch (action) {
    case ClosedLidButtonAction::install:
        controller->install();
        return;
    case ClosedLidButtonAction::openLoginItemsSettings:
        controller->openLoginItemsSettings();
        return;
    case ClosedLidButtonAction::retry:
        controller->retry();
        return;
    }
}

} // namespace

// `format_` is built from `*shortTime_`, which works only because `shortTime_` is declared before
// `format_` in the class and so is initialised first.
PanelModels::PanelModels(AppModel& model, std::unique_ptr<ShortTimeFormatting> shortTime,
                         std::string appName, std::function<bool()> reduceMotion, QObject* parent)
    : PanelViewModels(parent), shortTime_(std::move(shortTime)),
      format_(*shortTime_, systemLanguageCode()) {
    AppModel* app = &model;
    panel_ = new PanelViewAdapter(
        [app] { return panelInput(*app); }, format_, std::move(appName),
        PanelViewAdapter::Actions{
            .start = [app] { app->start(); },
            .stop = [app] { app->stop(); },
            .openAgentSettings = [app] { app->openSettings(SettingsTab::agent); },
            .openSettings = [app] { app->openSettings(std::nullopt); },
        },
        this);
    idle_ = new IdleContentAdapter(
        [app] { return idleInput(*app); }, format_,
        IdleContentAdapter::Actions{
            .selectMode =
                [app](SessionMode mode) {
                    app->modifyPreferences(
                        [mode](SessionPreferences& preferences) { preferences.mode = mode; });
                },
            .dismissEndBanner = [app] { app->dismissEndBanner(); },
            .cancelForcedAction = [app] { app->forcedEndAction().cancel(); },
        },
        this);
    // `reduceMotion` is moved into the reader and called on every computation, so a change in the
    // system setting shows at the next one; an empty function counts as off. `wasActive` is always
    // false from here.
    hero_ = new SessionHeroAdapter(
        [app, reduceMotion = std::move(reduceMotion)] {
            return SessionHeroInput{
                .session = sessionOf(*app),
                .preferences = app->preferences(),
                .now = app->now(),
                .calendar = app->calendar(),
                .writePreferences =
                    [app](const SessionPreferences& preferences) {
                        app->setPreferences(preferences);
                    },
                .reduceMotion = reduceMotion && reduceMotion(),
                .wasActive = false,
            };
        },
        format_, this);
    active_ = new ActiveContentAdapter([app] { return activeInput(*app); },
                                       [app] { app->extend(); }, this);
    agentIdle_ = new AgentIdleAdapter(
        [app] { return agentIdleInput(*app); },
        [app](AgentEndAction action) { app->setAgentEndAction(action); }, this);
    agentActive_ = new AgentActiveAdapter(
        [app] { return agentActiveInput(*app); },
        AgentActiveAdapter::Actions{
            .keepAwakeAfterAgents = [app] { app->keepAwakeAfterAgents(); },
            .skipForcedActionThisSession = [app] { app->skipForcedActionThisSession(); },
        },
        this);
    options_ = new OptionsGroupAdapter(
        [app] { return optionsInput(*app); },
        OptionsGroupAdapter::Actions{
            .setClosedLid = [app](bool on) { app->setClosedLid(on); },
            .setKeepsDisplayAwake = [app](bool on) { app->setKeepsDisplayAwake(on); },
            .closedLidController =
                [app](ClosedLidButtonAction action) { pressClosedLidButton(*app, action); },
        },
        this);
}

PanelModels::~PanelModels() = default;

} // namespace tarnel
