// What the panel shows for agent mode: a status row per agent and the end-action picker while
// idle; a row per tracked agent session and the end condition's phase while a session runs; and
// the banner of a forced sleep or shutdown counting down.
#pragma once

#include "Agents/AgentEndAction.h"
#include "Agents/AgentSession.h"
#include "Agents/ForcedEndAction.h"
#include "ClosedLid/HelperStatus.h"
#include "EndConditions/AgentEndCondition.h"
#include "Panel/Views/DisplayFacts.h"
#include "Panel/Views/NoticeCards.h"
#include "Time/Date.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnel {

struct AgentIdleInput {
    AgentConnections connections;
    // The tracker's sessions, in first-seen order.
    std::vector<AgentSession> sessions;
    // The stored end action.
    AgentEndAction endAction = AgentEndAction::letSleep;
    // The closed-lid helper's status; absent while the application has no closed-lid controller.
    std::optional<HelperStatus> closedLidHelper;
};

struct AgentConnectionRow {
    AgentKind agent;
    std::string name;
    std::string status;
    std::string systemImage;

    bool operator==(const AgentConnectionRow&) const = default;
};

struct EndActionOption {
    AgentEndAction action;
    std::string title;

    bool operator==(const EndActionOption&) const = default;
};

struct EndActionPicker {
    std::string caption;
    std::vector<EndActionOption> options;
    AgentEndAction selected;
    // Shutting down without a ready closed-lid component falls back to sleep; this says so.
    std::optional<InfoLineContent> warning;
};

struct AgentIdleView {
    // The rows and the picker when some agent is connected; the empty state otherwise.
    bool showsConnections = false;
    std::vector<AgentConnectionRow> rows;
    EndActionPicker picker;
    AgentEmptyState emptyState;
};

AgentIdleView agentIdleView(const AgentIdleInput& input);
EndActionPicker endActionPicker(AgentEndAction stored,
                                const std::optional<HelperStatus>& closedLidHelper);
// The status line of one agent's row: its hook state, and while connected what its first busy
// session does. Sessions of other agents never count.
std::string connectionStatus(AgentKind agent, const AgentConnections& connections,
                             const std::vector<AgentSession>& sessions);

struct AgentActiveInput {
    std::vector<AgentSession> sessions;
    // The running session's end condition's phase; absent without an end condition.
    std::optional<AgentEndCondition::Phase> phase;
    AgentEndAction endActionForCurrentSession = AgentEndAction::letSleep;
    Date now;
};

enum class SessionActivityIcon { done, progress, needsApproval };

struct StatusSymbol {
    std::string systemImage;
    Tint tint = Tint::none;

    bool operator==(const StatusSymbol&) const = default;
};

// The symbol a session row leads with; none while the session works, which spins instead.
std::optional<StatusSymbol> statusSymbol(SessionActivityIcon icon);

struct AgentSessionRow {
    std::string id;
    std::string name;
    std::optional<std::string> folderName;
    SessionActivityIcon icon;
    std::string status;
    // Drawn in the primary text colour rather than the secondary one.
    bool isStatusEmphasized = false;

    bool operator==(const AgentSessionRow&) const = default;
};

struct FinishingCard {
    NoticeCardContent notice;
    std::string stayAwakeTitle;
    // The button that skips the forced sleep or shutdown; absent when nothing would be forced.
    std::optional<std::string> skipTitle;
    std::string skipHelp;

    bool operator==(const FinishingCard&) const = default;
};

struct PhaseView {
    enum class Kind { nothing, infoLine, finishing };
    Kind kind = Kind::nothing;
    std::optional<InfoLineContent> line;
    std::optional<FinishingCard> finishing;
};

struct AgentActiveView {
    // The list card is left out without sessions.
    std::vector<AgentSessionRow> sessions;
    PhaseView phase;
};

AgentActiveView agentActiveView(const AgentActiveInput& input);
// The phase part of the running session's view alone, without the sessions' rows.
PhaseView agentPhaseView(const AgentActiveInput& input);
AgentSessionRow sessionRow(const AgentSession& session);
FinishingCard finishingCard(AgentEndAction endActionForSession, Date endsAt, Date now);
// The countdown line of the finishing card; a forced action adds its own minute of countdown.
std::string finishingDetail(AgentEndAction endActionForSession, Seconds remaining);

struct ForcedActionBanner {
    NoticeCardContent notice;
    std::string cancelTitle;

    bool operator==(const ForcedActionBanner&) const = default;
};

ForcedActionBanner forcedActionBanner(const ForcedEndAction::Pending& pending, Date now);

} // namespace tarnel
