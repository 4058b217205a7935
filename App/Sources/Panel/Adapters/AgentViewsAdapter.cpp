/*
 * Builds the agent views' values for QML from read functions given at construction.
 * AgentIdleAdapter turns agentIdleView's output into an AgentIdleValue holding the connection
 * rows, the end-action choices and an optional warning, and sends a chosen end action to
 * setEndAction_. AgentActiveAdapter gives the sessions to its list model and builds the phase line
 * and the finishing card into an AgentActiveValue. Each update reads its input afresh and returns
 * what keep reports for the new value.
 */
#include "Panel/Adapters/AgentViewsAdapter.h"

#include <utility>

namespace tarnel {

AgentIdleAdapter::AgentIdleAdapter(std::function<AgentIdleInput()> read,
                                   std::function<void(AgentEndAction)> setEndAction,
                                   QObject* parent)
    : ViewAdapter(parent), read_(std::move(read)), setEndAction_(std::move(setEndAction)) {
    // The member initializers have stored read_ and setEndAction_ before the body runs, so refresh
    // can use them.
    refresh();
}

bool AgentIdleAdapter::update() {
    const AgentIdleView idle = agentIdleView(read_());
    AgentIdleValue next{
        .showsConnections = idle.showsConnections,
        .pickerCaption = qtText(idle.picker.caption),
        .selectedEndAction = qmlEndAction(idle.picker.selected),
        .emptySymbol = qtText(idle.emptyState.systemImage),
        .emptyTitle = qtText(idle.emptyState.title),
        .emptyDetail = qtText(idle.emptyState.detail),
    };
    for (const AgentConnectionRow& row : idle.rows) {
        next.rows.append(
            AgentConnectionRowValue{qtText(row.name), qtText(row.status), qtText(row.systemImage)});
    }
    for (const EndActionOption& option : idle.picker.options) {
        next.endActions.append(
            {.title = qtText(option.title), .action = qmlEndAction(option.action)});
    }
    // QML values have no optional, so hasWarning marks whether warning holds a line; without one,
    // warning keeps its default value.
    if (idle.picker.warning) {
        next.hasWarning = true;
        next.warning = infoLineValue(*idle.picker.warning);
    }
    return keep(view_, std::move(next));
}

// modelEndAction gives nothing for a QML value that maps to no model end action. A call goes out
// only when both that value and setEndAction_ are present.
void AgentIdleAdapter::selectEndAction(EndActions::Action action) {
    const auto chosen = modelEndAction(action);
    if (chosen && setEndAction_) {
        setEndAction_(*chosen);
    }
}

AgentActiveAdapter::AgentActiveAdapter(std::function<AgentActiveInput()> read, Actions actions,
                                       QObject* parent)
    : ViewAdapter(parent), read_(std::move(read)), actions_(std::move(actions)) {
    refresh();
}

bool AgentActiveAdapter::update() {
    const AgentActiveInput input = read_();
    // Rows go to the list, which tells QML of the ones that changed: a view value holding them
    // all would make QML build every row again at each event.
    sessions_.setSessions(input.sessions);
    // The phase comes from the same single read as the sessions, so the list and the phase line
    // describe one snapshot.
    const PhaseView phase = agentPhaseView(input);
    // hasSessions is taken from the input, not from the list model, so it stays true even when the
    // list keeps its rows unchanged.
    AgentActiveValue next{.hasSessions = !input.sessions.empty()};
    if (phase.line) {
        next.hasPhaseLine = true;
        next.phaseLine = infoLineValue(*phase.line);
    }
    if (const std::optional<FinishingCard>& card = phase.finishing) {
        next.hasFinishingCard = true;
        next.finishingNotice = noticeValue(card->notice);
        next.stayAwakeTitle = qtText(card->stayAwakeTitle);
        // skipTitle may be absent; qtTextOrEmpty then gives the empty string that QML reads as no
        // skip button.
        next.skipTitle = qtTextOrEmpty(card->skipTitle);
        next.skipHelp = qtText(card->skipHelp);
    }
    return keep(view_, std::move(next));
}

void AgentActiveAdapter::stayAwake() {
    runIfSet(actions_.keepAwakeAfterAgents);
}

void AgentActiveAdapter::skipForcedAction() {
    runIfSet(actions_.skipForcedActionThisSession);
}

} // namespace tarnel
