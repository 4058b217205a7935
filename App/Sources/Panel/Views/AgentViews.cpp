/*
 * Builds the agent-mode view models from plain inputs: each function maps hook connections,
 * tracked sessions and the end action to titles, symbols and tints from the text and symbol
 * tables, keeping no state between calls. The idle view combines a status row per agent with the
 * end-action picker. The active view combines session rows with the phase view, which picks an
 * info line or the finishing card. Countdown strings come from CountdownFormat, and forced actions
 * show the remaining time plus the forced countdown.
 */
#include "Panel/Views/AgentViews.h"

#include "Agents/AgentPolicy.h"
#include "Session/CountdownFormat.h"
#include "Texts/Common.h"
#include "Texts/Panel.h"
#include "Texts/Symbols.h"

#include <algorithm>

namespace tarnel {

namespace {

using Connection = HookSettingsFile::Connection;

// The minute of countdown that a forced sleep or shutdown adds after the session's end.
constexpr Seconds kForcedCountdown{AgentPolicy::forcedActionCountdown};

// Reached only for a connected agent. This agent's first working session in the list wins, so with
// two working sessions the earlier one names the folder. Waiting for approval counts only when
// none of its sessions works, and idle sessions leave the plain connected text.
std::string connectedStatus(AgentKind agent, const std::vector<AgentSession>& sessions) {
    const auto ofAgent = [agent](const AgentSession& session) {
        return session.agent == agent;
    };
    for (const AgentSession& session : sessions) {
        if (ofAgent(session) && session.activity == AgentActivity::working) {
            const std::optional<std::string> folder = session.folderName();
            // A session without a folder name still reads as working, just without the folder.
            return folder ? std::string{texts::kWorkingInPrefix} + *folder
                          : std::string{texts::kWorking};
        }
    }
    const bool waiting = std::ranges::any_of(sessions, [&](const AgentSession& session) {
        return ofAgent(session) && session.activity == AgentActivity::waitingForApproval;
    });
    return std::string{waiting ? texts::kWaitingForApproval : texts::kAgentConnected};
}

} // namespace

std::string connectionStatus(AgentKind agent, const AgentConnections& connections,
                             const std::vector<AgentSession>& sessions) {
    const auto entry = connections.find(agent);
    // An agent missing from the map reads as not connected, the same as an explicit notConnected
    // entry.
    const Connection connection =
        entry != connections.end() ? entry->second : Connection::notConnected;
    switch (connection) {
    case Connection::notConnected:
        return std::string{texts::kAgentNotConnected};
    case Connection::agentNotFound:
        return std::string{texts::kAgentNotInstalled};
    case Connection::modified:
        return std::string{texts::kAgentHooksModified};
    case Connection::connected:
        return connectedStatus(agent, sessions);
    }
    // Reached only with a value outside the enumerators; it falls back to not connected.
    return std::string{texts::kAgentNotConnected};
}

EndActionPicker endActionPicker(AgentEndAction stored,
                                const std::optional<HelperStatus>& closedLidHelper) {
    // The options follow the order of allAgentEndActions, and the stored action stays selected
    // even when it needs the helper.
    EndActionPicker picker{std::string{texts::kWhenAgentsAreDone}, {}, stored, std::nullopt};
    for (AgentEndAction action : allAgentEndActions) {
        picker.options.push_back(EndActionOption{action, std::string{texts::title(action)}});
    }
    // An absent helper status counts as not ready, so shutDown is warned about both without a
    // closed-lid controller and with a helper that is not ready; the other actions never get a
    // warning.
    const bool helperReady = closedLidHelper && closedLidHelper->isReady();
    if (stored == AgentEndAction::shutDown && !helperReady) {
        picker.warning =
            InfoLineContent{std::string{symbols::kExclamationmarkCircleFill},
                            std::string{texts::kShutDownNeedsComponent}, Tint::statusWarning};
    }
    return picker;
}

AgentIdleView agentIdleView(const AgentIdleInput& input) {
    AgentIdleView view;
    // Rows are built for every agent kind whatever showsConnections says, and the empty state is
    // filled too; the view decides which of them to show.
    view.showsConnections = hasConnectedAgent(input.connections);
    for (AgentKind agent : allAgentKinds) {
        view.rows.push_back(
            AgentConnectionRow{agent, std::string{displayName(agent)},
                               connectionStatus(agent, input.connections, input.sessions),
                               std::string{symbols::kTerminal}});
    }
    view.picker = endActionPicker(input.endAction, input.closedLidHelper);
    view.emptyState = agentEmptyState();
    return view;
}

AgentSessionRow sessionRow(const AgentSession& session) {
    // Starts as a done row with an unemphasized status, which the idle activity keeps; the other
    // activities override the icon and the status.
    AgentSessionRow row{session.id,
                        std::string{displayName(session.agent)},
                        session.folderName(),
                        SessionActivityIcon::done,
                        std::string{texts::kDone},
                        false};
    switch (session.activity) {
    case AgentActivity::idle:
        break;
    case AgentActivity::working:
        row.icon = SessionActivityIcon::progress;
        row.status = texts::kWorking;
        break;
    case AgentActivity::waitingForApproval:
        row.icon = SessionActivityIcon::needsApproval;
        row.status = texts::kSessionNeedsApproval;
        // Only waiting for approval is emphasized.
        row.isStatusEmphasized = true;
        break;
    }
    return row;
}

std::optional<StatusSymbol> statusSymbol(SessionActivityIcon icon) {
    switch (icon) {
    case SessionActivityIcon::done:
        return StatusSymbol{std::string{symbols::kCheckmarkCircleFill}, Tint::statusActive};
    case SessionActivityIcon::progress:
        return std::nullopt;
    case SessionActivityIcon::needsApproval:
        return StatusSymbol{std::string{symbols::kExclamationmarkCircleFill}, Tint::statusWarning};
    }
    return std::nullopt;
}

// Example: with 120 seconds left, letSleep counts down 120 seconds, while sleepNow and shutDown
// count down 120 seconds plus the forced countdown, to the moment the forced action itself
// happens.
std::string finishingDetail(AgentEndAction endActionForSession, Seconds remaining) {
    switch (endActionForSession) {
    case AgentEndAction::letSleep:
        return std::string{texts::kSessionEndsInPrefix} + CountdownFormat::remaining(remaining) +
               std::string{texts::kThenCanSleepSuffix};
    case AgentEndAction::sleepNow:
        return std::string{texts::kWillSleepInPrefix} +
               CountdownFormat::remaining(remaining + kForcedCountdown) +
               std::string{texts::kSentenceEnd};
    case AgentEndAction::shutDown:
        return std::string{texts::kWillShutDownInPrefix} +
               CountdownFormat::remaining(remaining + kForcedCountdown) +
               std::string{texts::kSentenceEnd};
    }
    return {};
}

// The remaining time is endsAt minus now, passed unclamped to finishingDetail. letSleep leaves
// skipTitle empty because nothing would be forced, while skipHelp is always filled.
FinishingCard finishingCard(AgentEndAction endActionForSession, Date endsAt, Date now) {
    FinishingCard card{
        .notice = NoticeCardContent{std::string{symbols::kCheckmarkCircleFill},
                                    std::string{texts::kEverythingIsDone},
                                    finishingDetail(endActionForSession, endsAt - now),
                                    Tint::statusActive},
        .stayAwakeTitle = std::string{texts::kStayAwake},
        .skipTitle = std::nullopt,
        .skipHelp = std::string{texts::kSkipForcedActionHelp},
    };
    if (endActionForSession == AgentEndAction::shutDown) {
        card.skipTitle = std::string{texts::kNoShutdown};
    } else if (endActionForSession == AgentEndAction::sleepNow) {
        card.skipTitle = std::string{texts::kNoSleep};
    }
    return card;
}

PhaseView agentPhaseView(const AgentActiveInput& input) {
    using Kind = AgentEndCondition::Phase::Kind;
    // No phase means no end condition, which yields the nothing kind, as the working phase does.
    if (!input.phase) {
        return {};
    }
    switch (input.phase->kind) {
    case Kind::waitingForAgents:
        return PhaseView{PhaseView::Kind::infoLine,
                         InfoLineContent{std::string{symbols::kHourglass},
                                         std::string{texts::kWaitingForAnAgent}, Tint::none},
                         std::nullopt};
    case Kind::working:
        return {};
    case Kind::finishing:
        // Only the finishing phase carries a card; the info-line phases fill the line and leave
        // the card empty.
        return PhaseView{
            PhaseView::Kind::finishing, std::nullopt,
            finishingCard(input.endActionForCurrentSession, input.phase->endsAt, input.now)};
    case Kind::keptAwake:
        return PhaseView{PhaseView::Kind::infoLine,
                         InfoLineContent{std::string{symbols::kInfinity},
                                         std::string{texts::kStayingAwake}, Tint::none},
                         std::nullopt};
    }
    return {};
}

AgentActiveView agentActiveView(const AgentActiveInput& input) {
    AgentActiveView view;
    // Rows keep the order of the input's sessions.
    for (const AgentSession& session : input.sessions) {
        view.sessions.push_back(sessionRow(session));
    }
    view.phase = agentPhaseView(input);
    return view;
}

// The banner counts down to the pending deadline itself, without adding the forced countdown
// again; any action other than shutDown is shown as going to sleep.
ForcedActionBanner forcedActionBanner(const ForcedEndAction::Pending& pending, Date now) {
    const std::string countdown = CountdownFormat::remaining(pending.deadline - now);
    const bool shutsDown = pending.action == AgentEndAction::shutDown;
    return ForcedActionBanner{
        .notice = NoticeCardContent{std::string{shutsDown ? symbols::kPower : symbols::kMoonZzz},
                                    std::string{shutsDown ? texts::kShuttingDownInPrefix
                                                          : texts::kGoingToSleepInPrefix} +
                                        countdown,
                                    std::string{shutsDown ? texts::kShutDownBannerDetail
                                                          : texts::kSleepBannerDetail},
                                    Tint::statusWarning},
        .cancelTitle = std::string{texts::kCancel},
    };
}

} // namespace tarnel
