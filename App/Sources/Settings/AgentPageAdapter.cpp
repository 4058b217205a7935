#include "Settings/AgentPageAdapter.h"

#include "Model/AppModel.h"
#include "Settings/SettingsPageParts.h"
#include "Settings/SettingsPages.h"
#include "Texts/Common.h"
#include "Texts/Settings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSet>
#include <algorithm>
#include <utility>

namespace tarnel {

namespace {

std::optional<AgentKind> agentNamed(const QString& rawName) {
    return agentKindFromRawValue(rawName.toStdString());
}

AgentButton::Value agentButton(agent_page::ConnectionButton button) {
    switch (button) {
    case agent_page::ConnectionButton::none:
        return AgentButton::None;
    case agent_page::ConnectionButton::connect:
        return AgentButton::Connect;
    case agent_page::ConnectionButton::disconnect:
        return AgentButton::Disconnect;
    }
    return AgentButton::None;
}

} // namespace

AgentPageAdapter::AgentPageAdapter(AppModel& model, const Format& format, std::string home,
                                   std::string appName, QObject* parent)
    : ViewAdapter(parent), model_(model), format_(format), home_(std::move(home)),
      appName_(std::move(appName)) {
    refresh();
}

QString AgentPageAdapter::failureMessage() const {
    return failure_ ? qtText(*failure_) : QString{};
}

bool AgentPageAdapter::update() {
    const SessionSettings& settings = model_.coordinator().settings();
    const auto& connections = model_.agentIntegration().connections();
    AgentPageValue page;
    for (const AgentKind kind : allAgentKinds) {
        const auto found = connections.find(kind);
        const auto row = agent_page::row(found == connections.end() ? std::nullopt
                                                                    : std::optional{found->second});
        page.rows.append(QVariant::fromValue(
            SettingsAgentRowValue{.agent = qtText(rawValue(kind)),
                                  .name = qtText(displayName(kind)),
                                  .status = qtText(row.status),
                                  .button = agentButton(row.button),
                                  .buttonTitle = qtText(agent_page::buttonTitle(row.button))}));
    }
    for (std::size_t i = 0; i < allAgentEndActions.size(); ++i) {
        page.endActions.append(qtText(texts::title(allAgentEndActions[i])));
        if (allAgentEndActions[i] == settings.agents.endAction) {
            page.selectedEndAction = static_cast<int>(i);
        }
    }
    page.agentsFooter = qtText(texts::agentsFooter(appName_));
    page.endActionFooter = qtText(texts::explanation(settings.agents.endAction));
    page.graceDelay =
        stepperValue(agent_page::graceDelay(Seconds{settings.agents.graceDelay}, format_));
    page.waitingCountsAsDone = settings.agents.waitingCountsAsFinished;
    page.safetyCap = stepperValue(agent_page::safetyCap(settings.agentSafetyCap, format_));
    page.timingFooter = qtText(texts::kTimingFooter);
    page.failureTitle = qtText(texts::kFailureAlertTitle);
    if (const auto kind = agentNamed(connecting_)) {
        const auto path = model_.agentIntegration().settingsFile(*kind).string();
        page.hasSheet = true;
        page.sheet = {.title = qtText(texts::connectSheetTitle(displayName(*kind))),
                      .explanation = qtText(
                          texts::connectSheetExplanation(agent_page::abbreviatedPath(path, home_))),
                      .preview = qtText(model_.agentIntegration().preview(*kind)),
                      .approvalLine = *kind == AgentKind::codex ? qtText(texts::kCodexApprovalLine)
                                                                : QString{}};
    }
    return keep(view_, page);
}

void AgentPageAdapter::openConnectSheet(const QString& agent) {
    if (!agentNamed(agent)) {
        return;
    }
    connecting_ = agent;
    emit sheetChanged();
    refresh();
}
void AgentPageAdapter::copyPreview(const QString& text, const QVariantList& addedBreaks, int start,
                                   int end) const {
    start = std::clamp(start, 0, static_cast<int>(text.size()));
    end = std::clamp(end, start, static_cast<int>(text.size()));
    if (start == end) {
        return;
    }
    QSet<int> added;
    for (const QVariant& position : addedBreaks) {
        added.insert(position.toInt());
    }
    QString original;
    original.reserve(end - start);
    for (int at = start; at < end; ++at) {
        if (!added.contains(at)) {
            original += text[at];
        }
    }
    QGuiApplication::clipboard()->setText(original);
}
void AgentPageAdapter::cancelConnectSheet() {
    finishChange(std::nullopt);
}
void AgentPageAdapter::confirmConnect() {
    const auto kind = agentNamed(connecting_);
    if (!kind) {
        return;
    }
    AgentIntegration& integration = model_.agentIntegration();
    const auto result = integration.connect(*kind);
    finishChange(result ? std::nullopt : std::optional{integration.userMessage(result.error())});
}
void AgentPageAdapter::disconnect(const QString& agent) {
    const auto kind = agentNamed(agent);
    if (!kind) {
        return;
    }
    AgentIntegration& integration = model_.agentIntegration();
    const auto result = integration.disconnect(*kind);
    if (!result) {
        failure_ = integration.userMessage(result.error());
        emit sheetChanged();
    }
    refresh();
}
void AgentPageAdapter::finishChange(std::optional<std::string> failure) {
    connecting_.clear();
    failure_ = std::move(failure);
    emit sheetChanged();
    refresh();
}
void AgentPageAdapter::dismissFailure() {
    failure_.reset();
    emit sheetChanged();
}
void AgentPageAdapter::selectEndAction(int index) {
    if (index < 0 || index >= static_cast<int>(allAgentEndActions.size())) {
        return;
    }
    const AgentEndAction action = allAgentEndActions[static_cast<std::size_t>(index)];
    writeSettings(model_, [action](SessionSettings& s) { s.agents.endAction = action; });
}
void AgentPageAdapter::stepGraceDelay(bool up) {
    const auto state =
        agent_page::graceDelay(Seconds{model_.coordinator().settings().agents.graceDelay}, format_);
    const auto next = up ? state.incremented : state.decremented;
    if (next) {
        writeSettings(model_, [&](SessionSettings& s) { s.agents.graceDelay = next->count(); });
    }
}
void AgentPageAdapter::setWaitingCountsAsDone(bool on) {
    writeSettings(model_, [on](SessionSettings& s) { s.agents.waitingCountsAsFinished = on; });
}
void AgentPageAdapter::stepSafetyCap(bool up) {
    const auto state =
        agent_page::safetyCap(model_.coordinator().settings().agentSafetyCap, format_);
    const auto next = up ? state.incremented : state.decremented;
    if (next) {
        writeSettings(model_, [&](SessionSettings& s) { s.agentSafetyCap = *next; });
    }
}

} // namespace tarnel
