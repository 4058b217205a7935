#include "Panel/Adapters/AgentViewsAdapter.h"

#include <QStringList>
#include <utility>

namespace tarnel {

namespace {

int endActionIndex(AgentEndAction action) {
    for (std::size_t index = 0; index < allAgentEndActions.size(); ++index) {
        if (allAgentEndActions[index] == action) {
            return static_cast<int>(index);
        }
    }
    return 0;
}

QString iconName(SessionActivityIcon icon) {
    switch (icon) {
    case SessionActivityIcon::done:
        return QStringLiteral("done");
    case SessionActivityIcon::progress:
        return QStringLiteral("progress");
    case SessionActivityIcon::needsApproval:
        return QStringLiteral("needsApproval");
    }
    return {};
}

QVariantMap sessionRowMap(const AgentSessionRow& row) {
    const std::optional<StatusSymbol> symbol = statusSymbol(row.icon);
    return {{"id", qtText(row.id)},
            {"name", qtText(row.name)},
            {"folderName", qtOptionalText(row.folderName)},
            {"icon", iconName(row.icon)},
            {"statusSymbol", symbol ? qtText(symbol->systemImage) : QString{}},
            {"statusTint", symbol ? tintName(symbol->tint) : QString{}},
            {"status", qtText(row.status)},
            {"isStatusEmphasized", row.isStatusEmphasized}};
}

QVariantMap finishingMap(const FinishingCard& card) {
    QVariantMap map = noticeMap(card.notice);
    map.insert("stayAwakeTitle", qtText(card.stayAwakeTitle));
    map.insert("skipTitle", qtOptionalText(card.skipTitle));
    map.insert("skipHelp", qtText(card.skipHelp));
    return map;
}

void run(const std::function<void()>& action) {
    if (action) {
        action();
    }
}

} // namespace

AgentIdleAdapter::AgentIdleAdapter(std::function<AgentIdleInput()> read,
                                   std::function<void(AgentEndAction)> setEndAction,
                                   QObject* parent)
    : ViewModelAdapter(parent), read_(std::move(read)), setEndAction_(std::move(setEndAction)) {
    refresh();
}

QVariantMap AgentIdleAdapter::compute() {
    const AgentIdleView idle = agentIdleView(read_());
    QVariantList rows;
    for (const AgentConnectionRow& row : idle.rows) {
        rows.append(QVariantMap{{"name", qtText(row.name)},
                                {"status", qtText(row.status)},
                                {"systemImage", qtText(row.systemImage)}});
    }
    QStringList titles;
    for (const EndActionOption& option : idle.picker.options) {
        titles.append(qtText(option.title));
    }
    QVariantMap view{
        {"showsConnections", idle.showsConnections},
        {"rows", rows},
        {"pickerCaption", qtText(idle.picker.caption)},
        {"endActionTitles", titles},
        {"selectedEndAction", endActionIndex(idle.picker.selected)},
        {"emptyState", QVariantMap{{"systemImage", qtText(idle.emptyState.systemImage)},
                                   {"title", qtText(idle.emptyState.title)},
                                   {"detail", qtText(idle.emptyState.detail)}}},
    };
    if (idle.picker.warning) {
        view.insert("warning", infoLineMap(*idle.picker.warning));
    }
    return view;
}

void AgentIdleAdapter::selectEndAction(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= allAgentEndActions.size() ||
        !setEndAction_) {
        return;
    }
    setEndAction_(allAgentEndActions[static_cast<std::size_t>(index)]);
}

AgentActiveAdapter::AgentActiveAdapter(std::function<AgentActiveInput()> read, Actions actions,
                                       QObject* parent)
    : ViewModelAdapter(parent), read_(std::move(read)), actions_(std::move(actions)) {
    refresh();
}

QVariantMap AgentActiveAdapter::compute() {
    const AgentActiveView active = agentActiveView(read_());
    QVariantList sessions;
    for (const AgentSessionRow& row : active.sessions) {
        sessions.append(sessionRowMap(row));
    }
    QVariantMap view{{"sessions", sessions}};
    if (active.phase.line) {
        view.insert("phaseLine", infoLineMap(*active.phase.line));
    }
    if (active.phase.finishing) {
        view.insert("finishingCard", finishingMap(*active.phase.finishing));
    }
    return view;
}

void AgentActiveAdapter::stayAwake() {
    run(actions_.keepAwakeAfterAgents);
}

void AgentActiveAdapter::skipForcedAction() {
    run(actions_.skipForcedActionThisSession);
}

} // namespace tarnel
