/*
 * Builds the Agent page's view value from the agent integration's connections and the session
 * settings, and carries out the page's actions. Connecting takes two steps: `openConnectSheet`
 * sets `connecting_`, and then `confirmConnect` or `cancelConnectSheet` ends it through
 * `finishChange`, which closes the sheet and sets or clears `failure_`. While `connecting_` is
 * set, `update` adds the sheet to the value, and while `failure_` is set, it adds the failure
 * message. Setting changes go through `writeSettings`.
 */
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

// The return after the switch catches a value outside the enum and shows no button for it.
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

// A value outside the enum falls back to Claude Code.
AgentKinds::Agent qmlAgent(AgentKind agent) {
    switch (agent) {
    case AgentKind::claudeCode:
        return AgentKinds::ClaudeCode;
    case AgentKind::codex:
        return AgentKinds::Codex;
    }
    return AgentKinds::ClaudeCode;
}

// Returns nullopt for an unknown value, so each caller below does nothing with it.
std::optional<AgentKind> modelAgent(AgentKinds::Agent agent) {
    switch (agent) {
    case AgentKinds::ClaudeCode:
        return AgentKind::claudeCode;
    case AgentKinds::Codex:
        return AgentKind::codex;
    }
    return std::nullopt;
}

bool AgentPageAdapter::update() {
    const SessionSettings& settings = model_.coordinator().settings();
    const auto& connections = model_.agentIntegration().connections();
    AgentPageValue page;
    // There is one row per kind, in `allAgentKinds` order. A kind with no entry in `connections`
    // gets the row built from nullopt.
    for (const AgentKind kind : allAgentKinds) {
        const auto found = connections.find(kind);
        const auto row = agent_page::row(found == connections.end() ? std::nullopt
                                                                    : std::optional{found->second});
        page.rows.append(
            SettingsAgentRowValue{.agent = qmlAgent(kind),
                                  .itemName = qtText(rawValue(kind)),
                                  .name = qtText(displayName(kind)),
                                  .status = qtText(row.status),
                                  .button = agentButton(row.button),
                                  .buttonTitle = qtText(agent_page::buttonTitle(row.button))});
    }
    for (const AgentEndAction action : allAgentEndActions) {
        page.endActions.append(
            {.title = qtText(texts::title(action)), .action = qmlEndAction(action)});
    }
    page.selectedEndAction = qmlEndAction(settings.agents.endAction);
    page.agentsFooter = qtText(texts::agentsFooter(appName_));
    page.endActionFooter = qtText(texts::explanation(settings.agents.endAction));
    // The setting stores a count of seconds, so it is wrapped in `Seconds` for the stepper state.
    page.graceDelay =
        stepperValue(agent_page::graceDelay(Seconds{settings.agents.graceDelay}, format_));
    page.waitingCountsAsDone = settings.agents.waitingCountsAsFinished;
    page.safetyCap = stepperValue(agent_page::safetyCap(settings.agentSafetyCap, format_));
    page.timingFooter = qtText(texts::kTimingFooter);
    page.failureTitle = qtText(texts::kFailureAlertTitle);
    // Without a failure the message is empty.
    page.failureMessage = failure_ ? qtText(*failure_) : QString{};
    // The sheet is only filled while a connect is pending; otherwise `hasSheet` keeps the default
    // of the fresh `page`.
    if (const auto kind = connecting_) {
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

// An unknown agent leaves any open sheet as it is.
void AgentPageAdapter::openConnectSheet(AgentKinds::Agent agent) {
    if (const auto kind = modelAgent(agent)) {
        connecting_ = kind;
        refresh();
    }
}
void AgentPageAdapter::copyPreview(const QString& text, const QList<int>& addedBreaks, int start,
                                   int end) const {
    // `start` is clamped to [0, size] and `end` to [start, size], so a reversed or out-of-range
    // selection ends up empty and leaves the clipboard untouched.
    start = std::clamp(start, 0, static_cast<int>(text.size()));
    end = std::clamp(end, start, static_cast<int>(text.size()));
    if (start == end) {
        return;
    }
    // The indices in `addedBreaks` are positions in `text`. For example, with "ab\ncd" shown, a
    // break added at 2, and a selection from 0 to 5, the copy is "abcd".
    const QSet<int> added(addedBreaks.begin(), addedBreaks.end());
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
// Without an open sheet this does nothing. With one, the sheet always closes: on success any
// earlier failure is cleared, and on failure the integration's message for the error is kept for
// the alert.
void AgentPageAdapter::confirmConnect() {
    const auto kind = connecting_;
    if (!kind) {
        return;
    }
    AgentIntegration& integration = model_.agentIntegration();
    const auto result = integration.connect(*kind);
    finishChange(result ? std::nullopt : std::optional{integration.userMessage(result.error())});
}
// Unlike a connect, a successful disconnect leaves an existing failure message in place; only a
// failed one replaces it.
void AgentPageAdapter::disconnect(AgentKinds::Agent agent) {
    const auto kind = modelAgent(agent);
    if (!kind) {
        return;
    }
    AgentIntegration& integration = model_.agentIntegration();
    const auto result = integration.disconnect(*kind);
    if (!result) {
        failure_ = integration.userMessage(result.error());
    }
    refresh();
}
// `connecting_` is cleared before the refresh, so the rebuilt value no longer has the sheet.
void AgentPageAdapter::finishChange(std::optional<std::string> failure) {
    connecting_.reset();
    failure_ = std::move(failure);
    refresh();
}
void AgentPageAdapter::dismissFailure() {
    failure_.reset();
    refresh();
}
void AgentPageAdapter::selectEndAction(EndActions::Action action) {
    if (const auto chosen = modelEndAction(action)) {
        writeSettings(model_, [&](SessionSettings& s) { s.agents.endAction = *chosen; });
    }
}
// At a limit, the stepper state has no next value, so nothing is written.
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
// Works the same way as the grace delay: when `next` is empty, the cap stays as it is.
void AgentPageAdapter::stepSafetyCap(bool up) {
    const auto state =
        agent_page::safetyCap(model_.coordinator().settings().agentSafetyCap, format_);
    const auto next = up ? state.incremented : state.decremented;
    if (next) {
        writeSettings(model_, [&](SessionSettings& s) { s.agentSafetyCap = *next; });
    }
}

} // namespace tarnel
