/*
 * Pure functions that turn one PanelInput snapshot into what the panel frame shows: the card's
 * slot flags, the header, the primary button and the screen-reader announcement. primaryPress maps
 * a press to its outcome. None keeps state, so the view can recompute all of them on any change of
 * the input.
 */
#include "Panel/Views/PanelView.h"

#include "Texts/Common.h"
#include "Texts/Notifications.h"
#include "Texts/Panel.h"
#include "Texts/Symbols.h"

#include <utility>

namespace tarnel {

// Idle and active content never show together, and the hero also shows while idle in Timer or
// Until. At most one optional is filled. The guardrail summary is filled while active. The blocker
// is filled while idle only when no agent connection is needed first, so idle Agent mode without
// an agent leaves startBlocker empty.
PanelCardSlots panelCardSlots(const PanelInput& input, const Format& format) {
    const bool timedMode = input.mode == SessionMode::timer || input.mode == SessionMode::until;
    PanelCardSlots card;
    card.showsIdleContent = !input.isActive;
    card.showsSessionHero = input.isActive || timedMode;
    card.showsActiveContent = input.isActive;
    if (input.isActive) {
        card.guardrailSummary = guardrailSummary(input.activeGuardrails, format);
    } else if (!needsAgentConnection(input.mode, input.connections)) {
        card.startBlocker = startBlocker(input.startRefusal);
    }
    return card;
}

PanelHeader panelHeader(std::string appName) {
    return PanelHeader{std::move(appName), std::string{symbols::kGearshape},
                       std::string{texts::kSettings}};
}

PrimaryAction primaryAction(const PanelInput& input) {
    const bool needsAgent = needsAgentConnection(input.mode, input.connections);
    PrimaryAction action;
    action.startTitle = needsAgent ? texts::kConnectAnAgent : texts::kStartSession;
    action.stopTitle = texts::kStop;
    action.title = input.isActive ? action.stopTitle : action.startTitle;
    action.kind = input.isActive ? PrimaryKind::stop : PrimaryKind::start;
    // Enabled while active, or while idle and needing an agent (a press then opens agent
    // settings). Otherwise it is enabled only when canStartSession accepts the stored refusal.
    action.isEnabled = input.isActive || needsAgent || canStartSession(input.startRefusal);
    action.isDefaultAction = !input.isActive;
    return action;
}

std::optional<SessionAnnouncement> sessionAnnouncement(const PanelInput& input,
                                                       const Format& format) {
    // A running session wins over the last end. An announcement of either kind is dated by its own
    // moment.
    if (input.session) {
        return SessionAnnouncement{input.session->startedAt,
                                   sessionClock(*input.session, input.now, format).spoken};
    }
    if (input.lastEnd) {
        return SessionAnnouncement{input.lastEnd->date,
                                   texts::notificationTitle(input.lastEnd->reason)};
    }
    return std::nullopt;
}

PrimaryPress primaryPress(bool shownActive, bool needsAgentConnectionNow) {
    if (shownActive) {
        return PrimaryPress::stop;
    }
    return needsAgentConnectionNow ? PrimaryPress::openAgentSettings : PrimaryPress::start;
}

} // namespace tarnel
